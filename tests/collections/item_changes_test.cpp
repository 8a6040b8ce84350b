// Typed collections that pass their items' property changes on as ItemChanged.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list_of.h"
#include "brackenmoor/common/ordered_set_of.h"
#include "brackenmoor/common/scoped_list_changed_subscription.h"
#include "brackenmoor/platform/component_model/notify_property_changed.h"
#include "brackenmoor/platform/component_model/property_descriptor.h"
#include "brackenmoor/platform/core/event_subscribers.h"
#include "brackenmoor/platform/core/type_builder.h"

namespace brackenmoor::common {
namespace {

using platform::ListChangedEventArgs;
using platform::ListChangedType;
using platform::Object;
using platform::PropertyChangedEventArgs;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An item that announces its changes itself and counts the subscriptions it holds.
class Meter final : public Object, public platform::INotifyPropertyChanged {
 public:
  explicit Meter(int level = 0) : _level(level) {}
  int Level() const { return _level; }
  // Stores the level before announcing it, so a handler that reads the meter during the call sees
  // the new value. It announces even when the level is unchanged.
  void SetLevel(int level) {
    _level = level;
    Announce(PropertyChangedEventArgs(u"Level"));
  }
  void Announce(const PropertyChangedEventArgs& e) { _subscribers.Deliver(*this, e); }
  int Subscriptions() const { return _count; }

 private:
  platform::PropertyChangedSubscription NotifyPropertyChangedSubscribe(
      platform::PropertyChangedEventHandler handler) override {
    ++_count;
    return platform::PropertyChangedSubscription(_subscribers.Subscribe(std::move(handler)));
  }
  // The count drops only when the subscriber list answers true, so an id it does not hold leaves
  // the count as it was.
  void NotifyPropertyChangedUnsubscribe(platform::PropertyChangedSubscription s) override {
    if (_subscribers.Unsubscribe(s.Id()))
      --_count;
  }

  int _level;
  int _count = 0;
  platform::EventSubscribers<platform::PropertyChangedEventHandler> _subscribers;
};

// Level is the only property registered for the type. The tests rely on that: a change named Level
// is passed on with its descriptor, one named Hidden is not passed on at all.
const platform::TypeRegistration kMeter{platform::RegisterType<Meter>(u"ItemChangesTest.Meter")
                                            .Base<Object>()
                                            .Property(u"Level", &Meter::Level, &Meter::SetLevel)};

// Writes a record as type number, "@" and new index, then the property name if there is one: a
// Level change of the item at 1 gives "4@1 Level", and a record without a property gives just
// "4@2".
std::string Describe(const ListChangedEventArgs& e) {
  std::string text =
      std::to_string(static_cast<int>(e.ListChangedType())) + "@" + std::to_string(e.NewIndex());
  if (const auto* property = e.PropertyDescriptor())
    text += " " + std::string(property->Name().begin(), property->Name().end());
  return text;
}

template <class C>
class ItemChangesTest : public ::testing::Test {
 protected:
  // The three items are added before the handler is attached, so their additions are not in the
  // log and every test starts with it empty.
  ItemChangesTest() {
    collection.Add(a);
    collection.Add(b);
    collection.Add(c);
    subscription = ScopedListChangedSubscription(
        collection, [this](Object& sender, const ListChangedEventArgs& e) {
          EXPECT_EQ(&sender, static_cast<Object*>(&collection));
          log.push_back(Describe(e));
        });
  }

  // Sums over all four meters, including d, which is not in the collection at first, so a
  // subscription left on a former item or taken on a stranger shows in the total.
  int Live() const {
    return a->Subscriptions() + b->Subscriptions() + c->Subscriptions() + d->Subscriptions();
  }

  std::shared_ptr<Meter> a = std::make_shared<Meter>(1), b = std::make_shared<Meter>(2),
                         c = std::make_shared<Meter>(3), d = std::make_shared<Meter>(4);
  C collection;
  // Declared after the collection, so it is destroyed first, while the collection it refers to
  // still exists.
  ScopedListChangedSubscription subscription;
  std::vector<std::string> log;
};

using Collections = ::testing::Types<BindingListOf<Meter>, OrderedSetOf<Meter>>;
TYPED_TEST_SUITE(ItemChangesTest, Collections);

// ItemChanged is 4 in the records' numbering.
TYPED_TEST(ItemChangesTest, OffByDefaultAndOnlyWhileOn) {
  EXPECT_FALSE(this->collection.PassesItemChanges());
  this->b->SetLevel(5);
  EXPECT_THAT(this->log, IsEmpty());
  EXPECT_EQ(this->Live(), 0);
  this->collection.PassItemChanges(true);
  this->collection.PassItemChanges(true);  // once is enough
  EXPECT_EQ(this->Live(), 3) << "one on each item";
  this->b->SetLevel(6);
  this->c->Announce(PropertyChangedEventArgs());           // every property
  this->c->Announce(PropertyChangedEventArgs(u"Hidden"));  // not a property binding sees
  this->collection.PassItemChanges(false);
  EXPECT_EQ(this->Live(), 0);
  this->a->SetLevel(7);
  EXPECT_THAT(this->log, ElementsAre("4@1 Level", "4@2"));
}

TYPED_TEST(ItemChangesTest, SubscriptionsFollowTheItemsThroughEveryChange) {
  auto& collection = this->collection;
  collection.PassItemChanges(true);
  // Insert, SetItem and Clear below go through the list contract, the other changes through the
  // typed collection; subscriptions must follow both.
  platform::IList& list = collection;
  collection.Remove(this->a);  // b c
  EXPECT_EQ(this->a->Subscriptions(), 0);
  this->a->SetLevel(9);  // no longer an item
  this->c->SetLevel(9);
  list.Insert(0, this->d);  // d b c
  this->c->SetLevel(10);
  this->d->SetLevel(10);
  list.SetItem(1, this->a);  // d a c
  EXPECT_EQ(this->b->Subscriptions(), 0);
  this->a->SetLevel(11);
  collection.SetItems({this->b, this->c});  // a batch replacement
  EXPECT_EQ(this->Live(), 2);               // the test's subscription is on none of them
  this->c->SetLevel(12);
  list.Clear();
  EXPECT_EQ(this->Live(), 0);
  // The removed a logs nothing at level 9. SetItem gives "4@1" without a property, while the new
  // item's own change at the same index gives "4@1 Level". The batch gives a single "0@0".
  EXPECT_THAT(this->log, ElementsAre("2@0", "4@1 Level", "1@0", "4@2 Level", "4@0 Level", "4@1",
                                     "4@1 Level", "0@0", "4@1 Level", "0@0"));
}

TYPED_TEST(ItemChangesTest, ChangesMadeWhileSuspendedAreFollowedToo) {
  auto& collection = this->collection;
  collection.PassItemChanges(true);
  collection.SuspendChangeNotification();
  collection.Remove(this->b);
  collection.Add(this->d);  // a c d
  this->d->SetLevel(1);     // suspended: dropped like every notification
  // Resuming with false sends no reset, so the log holds only what happens from here on.
  collection.ResumeChangeNotification(false);
  EXPECT_EQ(this->b->Subscriptions(), 0);
  this->b->SetLevel(1);
  this->d->SetLevel(2);
  collection.Remove(this->a);
  this->d->SetLevel(3);
  // d is first reported at 2, then at 1 once a is gone: the index is the item's place at the time
  // of the change.
  EXPECT_THAT(this->log, ElementsAre("4@2 Level", "2@0", "4@1 Level"));
}

TYPED_TEST(ItemChangesTest, NoSubscriptionOutlivesTheCollectionAndItemsMayGoFirst) {
  // A collection of the test's own, so that it can be destroyed early. The fixture's collection
  // does not hold d, so d's count comes from this one alone.
  auto collection = std::make_unique<TypeParam>();
  auto gone = std::make_shared<Meter>();
  collection->Add(this->d);
  collection->Add(gone);
  collection->PassItemChanges(true);
  EXPECT_EQ(this->d->Subscriptions(), 1);
  collection->Remove(gone);
  gone.reset();
  collection.reset();
  EXPECT_EQ(this->d->Subscriptions(), 0);
  this->d->SetLevel(3);  // nothing left to call
}

TEST(ItemChangesRecordTest, TheUntypedRecordsCarryNoProperty) {
  const ListChangedEventArgs e(ListChangedType::ItemChanged, 2);
  EXPECT_EQ(e.PropertyDescriptor(), nullptr);
  // The cast only supplies a non-null pointer. Type and index are the same in both records, so the
  // difference must come from the property.
  EXPECT_NE(e, ListChangedEventArgs(ListChangedType::ItemChanged, 2,
                                    reinterpret_cast<const platform::PropertyDescriptor*>(&e)));
}

}  // namespace
}  // namespace brackenmoor::common
