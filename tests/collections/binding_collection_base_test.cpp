/*
 * Drives a BindingCollectionBase through its IList and IBindingList contracts and compares two
 * views of each change: the records that reach the virtual OnListChanged, and those the base then
 * delivers to subscribers. The two views differ while notification is suspended, because the base
 * still calls OnListChanged but delivers nothing until the suspension level is back at 0. The
 * fixture starts with three items and an empty log, so indexes in the expectations count from
 * there. The later tests check the type's registration and that BindingList and OrderedSet honour
 * replaced members even when nobody subscribes.
 */
#include "brackenmoor/common/binding_collection_base.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"

#include "brackenmoor/platform/component_model/binding_list.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"
#include "support/collection_recorders.h"

namespace brackenmoor::common::testing {
namespace {

using platform::Box;
using platform::IBindingList;
using platform::IList;
using platform::NotSupportedException;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Logs every record that reaches OnListChanged, suspended or not, before passing it on.
class GateWatcher : public BindingCollectionBase {
 public:
  std::vector<std::string> gate;

 protected:
  // The record is logged before the base runs, so it stays in the log even if the base drops it
  // during a suspension or a subscriber throws.
  void OnListChanged(const ListChangedEventArgs& e) override {
    gate.push_back(Describe(e));
    BindingCollectionBase::OnListChanged(e);
  }
};

// Each test starts with a, b and c held, nobody subscribed, and an empty gate. An item appended
// first therefore lands at index 3.
class BindingCollectionBaseTest : public ::testing::Test {
 protected:
  BindingCollectionBaseTest() {
    for (const auto& item : Items({u"a", u"b", u"c"}))
      list.Add(item);
    // Filling the list has already logged three ItemAdded records, which would otherwise head each
    // expectation on the gate.
    collection.gate.clear();
  }

  // The items as the list contract shows them, joined: "a,b,c".
  std::string Shown() const {
    // CopyTo writes into existing elements, so the vector needs its full size beforehand.
    std::vector<ObjectRef> items(static_cast<std::size_t>(list.Count()));
    list.CopyTo(items, 0);
    std::string shown;
    for (const auto& text : Texts(items))
      shown += (shown.empty() ? "" : ",") + text;
    return shown;
  }

  GateWatcher collection;
  // Both references must be declared after the collection: members are initialised in declaration
  // order, and binding to a base needs an object whose construction has begun.
  IList& list = collection;
  IBindingList& binding = collection;
};

// OnListChanged is a hook for derived classes as well as the source of the event, so it must run
// with no subscribers too.
TEST_F(BindingCollectionBaseTest, ACollectionWithoutSubscribersChangesSilently) {
  list.Add(Box(u"d"));
  list.RemoveAt(0);
  collection.Clear();
  EXPECT_THAT(collection.gate, ElementsAre("ItemAdded 3", "ItemDeleted 0", "Reset 0"));
  EXPECT_EQ(Shown(), "");
}

TEST_F(BindingCollectionBaseTest, EveryChangeIsNotifiedOnceAfterTheListShowsIt) {
  ListChangedRecorder recorder(collection);
  std::vector<std::string> seen;
  // The list is read from inside the delivery. Had the notification come before the change, the
  // first entry would be "a,b,c" instead of "a,b,c,d".
  recorder.during = [&](const ListChangedEventArgs&) { seen.push_back(Shown()); };
  list.Add(Box(u"d"));
  list.RemoveAt(1);
  // With b gone the list is a,c,d, so index 2 replaces d.
  list.SetItem(2, Box(u"x"));
  list.Insert(0, nullptr);  // a null item is accepted and notified like any other
  // Finds the null inserted at index 0, hence ItemDeleted 0.
  list.Remove(nullptr);
  collection.RemoveAt(0);
  collection.Clear();
  EXPECT_THAT(recorder.Take(),
              ElementsAre("ItemAdded 3", "ItemDeleted 1", "ItemChanged 2", "ItemAdded 0",
                          "ItemDeleted 0", "ItemDeleted 0", "Reset 0"));
  EXPECT_THAT(seen, ElementsAre("a,b,c,d", "a,c,d", "a,c,x", "null,a,c,x", "a,c,x", "c,x", ""));
}

TEST_F(BindingCollectionBaseTest, RemovingAnItemNotHeldNotifiesNothing) {
  ListChangedRecorder recorder(collection);
  // Removing an absent item is not an error here: the call returns normally and leaves no record.
  list.Remove(Box(u"q"));
  EXPECT_THAT(recorder.Take(), IsEmpty());
}

TEST_F(BindingCollectionBaseTest, SuspensionDropsNotificationsAndItsEndDeliversOneReset) {
  struct Case {
    const char* name;
    // Both arguments are the same collection: the class reference controls suspension, the
    // contract reference makes the changes.
    std::function<void(BindingCollectionBase&, IList&)> run;
    std::vector<std::string> delivered;
    std::vector<std::string> gate;  // what a derived OnListChanged receives
  };
  const Case cases[] = {
      {"three changes in a suspension",
       [](BindingCollectionBase& c, IList& l) {
         // The level goes to 1 and the three changes reach only the gate: d arrives at 3, a leaves
         // from 0, and y replaces b, which has moved to 0. The resume then delivers a single Reset
         // in place of them.
         c.SuspendChangeNotification();
         l.Add(Box(u"d"));
         l.RemoveAt(0);
         l.SetItem(0, Box(u"y"));
         c.ResumeChangeNotification();
       },
       {"Reset 0"},
       {"ItemAdded 3", "ItemDeleted 0", "ItemChanged 0", "Reset 0"}},
      {"a suspension with no change",
       [](BindingCollectionBase& c, IList&) {
         // The resume does not look at whether anything changed, so subscribers get a Reset even
         // for an empty suspension.
         c.SuspendChangeNotification();
         c.ResumeChangeNotification();
       },
       {"Reset 0"},
       {"Reset 0"}},
      {"nested suspensions",
       [](BindingCollectionBase& c, IList& l) {
         c.SuspendChangeNotification();
         c.SuspendChangeNotification();
         l.Add(Box(u"d"));
         // Lowers the level from 2 to 1. Its Reset passes the gate but is dropped there, since the
         // outer suspension still holds, and so is the ItemAdded 4 that follows.
         c.ResumeChangeNotification();
         l.Add(Box(u"e"));
         c.ResumeChangeNotification();
       },
       {"Reset 0"},
       {"ItemAdded 3", "Reset 0", "ItemAdded 4", "Reset 0"}},
      {"a quiet resume, then a change",
       [](BindingCollectionBase& c, IList& l) {
         c.SuspendChangeNotification();
         l.Add(Box(u"d"));
         // Passing false lowers the level without a Reset, so subscribers are not told about d.
         // The removal at index 3 is then delivered on its own.
         c.ResumeChangeNotification(false);
         l.RemoveAt(3);
       },
       {"ItemDeleted 3"},
       {"ItemAdded 3", "ItemDeleted 3"}},
      {"a quiet inner resume, a notifying outer one",
       [](BindingCollectionBase& c, IList&) {
         c.SuspendChangeNotification();
         c.SuspendChangeNotification();
         // A quiet inner resume does not silence the outer one. The level goes 2, 1, 0, and the
         // last step raises the Reset.
         c.ResumeChangeNotification(false);
         c.ResumeChangeNotification(true);
       },
       {"Reset 0"},
       {"Reset 0"}},
      {"resumes at level 0 are ignored and do not lower the level",
       [](BindingCollectionBase& c, IList& l) {
         // Unmatched resumes produce no Reset, even at the gate. If they lowered the level to -3,
         // the suspend below would leave it at -2 instead of starting a suspension.
         c.ResumeChangeNotification();
         c.ResumeChangeNotification(true);
         c.ResumeChangeNotification(false);
         c.SuspendChangeNotification();  // level 1, not 0
         l.Add(Box(u"d"));
       },
       {},
       {"ItemAdded 3"}},
  };
  for (const auto& c : cases) {
    // Each case gets its own collection, because the last one ends while still suspended and would
    // otherwise affect whatever ran after it.
    GateWatcher fresh;
    IList& freshList = fresh;
    for (const auto& item : Items({u"a", u"b", u"c"}))
      freshList.Add(item);
    fresh.gate.clear();
    // Attached after the filling, so the recorder needs no clearing.
    ListChangedRecorder recorder(fresh);
    c.run(fresh, freshList);
    EXPECT_EQ(recorder.Take(), c.delivered) << c.name;
    EXPECT_EQ(fresh.gate, c.gate) << c.name;
  }
}

TEST_F(BindingCollectionBaseTest, TheResetOfAResumeArrivesWithTheLevelBackAtZero) {
  ListChangedRecorder recorder(collection);
  // The add starts a nested delivery that enters this function again. The check for Reset ends the
  // recursion there, as the nested record is an ItemAdded.
  recorder.during = [&](const ListChangedEventArgs& e) {
    // A change made by the subscriber is notified at once only if the level is 0 already.
    if (e.ListChangedType() == ListChangedType::Reset)
      list.Add(Box(u"from subscriber"));
  };
  collection.SuspendChangeNotification();
  collection.ResumeChangeNotification();
  EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0", "ItemAdded 3"));
}

TEST_F(BindingCollectionBaseTest,
       ASubscriberErrorDuringAResumeReachesTheCallerWithTheLevelLowered) {
  ListChangedRecorder recorder(collection);
  // The recorder notes a record before it runs this function, so the Reset still appears in the
  // final expectation although its delivery failed.
  recorder.during = [](const ListChangedEventArgs&) { throw TestError("subscriber failed"); };
  collection.SuspendChangeNotification();
  EXPECT_THROW(collection.ResumeChangeNotification(), TestError);
  // With the hook gone, the next delivery succeeds and can show that the level was lowered despite
  // the error.
  recorder.during = nullptr;
  list.Add(Box(u"d"));  // delivered: the level is 0
  EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0", "ItemAdded 3"));
}

TEST_F(BindingCollectionBaseTest, ASubscriberErrorEndsTheDeliveryAndTheListBaseUndoesTheChange) {
  std::vector<std::string> log;
  ListChangedRecorder first(collection, &log);
  ListChangedRecorder second(collection, &log);
  first.during = [](const ListChangedEventArgs&) { throw TestError("subscriber failed"); };
  // The item is already in the list when the first subscriber throws. The list takes it out again
  // before the error reaches the caller, and no ItemDeleted is sent for that.
  EXPECT_THROW(list.Add(Box(u"d")), TestError);
  EXPECT_THAT(log, ElementsAre("ItemAdded 3"));  // the second subscriber is not called
  EXPECT_EQ(Shown(), "a,b,c");
}

TEST_F(BindingCollectionBaseTest, SubscribersAreCalledInOrderWithTheCollectionAsSender) {
  std::vector<std::string> log;
  ListChangedRecorder first(collection, &log);
  ListChangedRecorder second(collection, &log);
  // The marker falls between the two records, which shows that one handler finishes before the
  // next is called.
  first.during = [&](const ListChangedEventArgs&) { log.push_back("first done"); };
  list.Add(nullptr);
  EXPECT_THAT(log, ElementsAre("ItemAdded 3", "first done", "ItemAdded 3"));
}

TEST_F(BindingCollectionBaseTest, UnsubscribingEndsOnlyThatSubscription) {
  std::vector<std::string> log;
  auto handler = [&](const char* name) {
    return [&log, name](platform::Object&, const ListChangedEventArgs& e) {
      log.push_back(std::string(name) + " " + Describe(e));
    };
  };
  const auto a = collection.SubscribeListChanged(handler("a"));
  const auto twice = collection.SubscribeListChanged(handler("b"));
  const auto again = collection.SubscribeListChanged(handler("b"));
  // Equal handlers still get separate subscriptions, each with its own handle, so one can end
  // without the other.
  EXPECT_NE(twice, again);
  list.RemoveAt(0);
  collection.UnsubscribeListChanged(twice);
  // Repeating the call must not end the other "b" subscription. The three removals therefore log
  // three, two and no records, five in all.
  collection.UnsubscribeListChanged(twice);  // no longer subscribed: ignored
  collection.UnsubscribeListChanged({});     // no subscription: ignored
  list.RemoveAt(0);
  collection.UnsubscribeListChanged(a);
  collection.UnsubscribeListChanged(again);
  list.RemoveAt(0);
  EXPECT_THAT(log, ElementsAre("a ItemDeleted 0", "b ItemDeleted 0", "b ItemDeleted 0",
                               "a ItemDeleted 0", "b ItemDeleted 0"));
}

TEST_F(BindingCollectionBaseTest, ChangesOfSubscriptionsDuringADeliveryTakeEffectFromTheNext) {
  std::vector<std::string> log;
  platform::ListChangedSubscription late;
  platform::ListChangedSubscription self;
  // The handler captures the handle by reference, because the handle is assigned only once
  // subscribing returns, which is before the first delivery.
  self = collection.SubscribeListChanged([&](platform::Object&, const ListChangedEventArgs& e) {
    log.push_back("self " + Describe(e));
    collection.UnsubscribeListChanged(self);
    // The running delivery keeps to the subscribers it began with, so this handler misses
    // ItemAdded 3. It comes after "after" in the next delivery because it subscribed later.
    late = collection.SubscribeListChanged([&](platform::Object&, const ListChangedEventArgs& e2) {
      log.push_back("late " + Describe(e2));
    });
  });
  const auto after =
      collection.SubscribeListChanged([&](platform::Object&, const ListChangedEventArgs& e) {
        log.push_back("after " + Describe(e));
      });
  list.Add(Box(u"d"));
  list.RemoveAt(0);
  EXPECT_THAT(log, ElementsAre("self ItemAdded 3", "after ItemAdded 3", "after ItemDeleted 0",
                               "late ItemDeleted 0"));
  collection.UnsubscribeListChanged(after);
  collection.UnsubscribeListChanged(late);
}

TEST_F(BindingCollectionBaseTest, AnEmptyHandlerIsRefused) {
  // The refusal comes when subscribing, not at the next change.
  EXPECT_THROW(collection.SubscribeListChanged(nullptr), platform::ArgumentNullException);
  list.Add(Box(u"d"));  // nothing was subscribed
}

TEST_F(BindingCollectionBaseTest, TheContractGivesItsFixedAnswers) {
  EXPECT_FALSE(binding.AllowNew());
  EXPECT_TRUE(binding.AllowEdit());
  EXPECT_TRUE(binding.AllowRemove());
  EXPECT_TRUE(binding.SupportsChangeNotification());
  EXPECT_FALSE(binding.SupportsSearching());
  EXPECT_FALSE(binding.SupportsSorting());
  EXPECT_FALSE(binding.IsSorted());

  const std::function<void()> unsupported[] = {
      [&] { binding.AddNew(); },
      [&] { binding.SortProperty(); },
      [&] { binding.SortDirection(); },
      [&] { binding.RemoveSort(); },
      [&] { binding.ApplySort(nullptr, platform::ListSortDirection::Descending); },
      [&] { binding.Find(nullptr, Box(u"a")); },
  };
  for (const auto& call : unsupported) {
    // A try block is used because the message is checked as well as the type.
    try {
      call();
      // Records the failure without leaving the test, so the remaining calls are still tried.
      ADD_FAILURE() << "no error";
    } catch (const NotSupportedException& e) {
      EXPECT_EQ(e.Message(), NotSupportedException().Message());  // the platform's own message
    }
  }

  ListChangedRecorder recorder(collection);
  // Unlike the calls above, the index members accept the call, even with null, and leave both the
  // items and the subscribers alone.
  binding.AddIndex(nullptr);
  binding.RemoveIndex(nullptr);
  EXPECT_THAT(recorder.Take(), IsEmpty());
  EXPECT_EQ(Shown(), "a,b,c");
}

// The contract's members are not part of the class's own surface.
template <class T>
concept HasOwnAllowNew = requires(T& t) {
  // The concept is false when this call does not compile on T, whether the member is missing or
  // not accessible.
  t.AllowNew();
};
template <class T>
concept HasOwnSubscribe = requires(T& t) {
  t.SubscribeListChanged(nullptr);
};
// Checked at compile time: AllowNew can be reached through IBindingList but not on the class
// itself, which is why the fixture keeps a separate contract reference.
static_assert(!HasOwnAllowNew<BindingCollectionBase>);
static_assert(HasOwnAllowNew<IBindingList>);
static_assert(HasOwnSubscribe<BindingCollectionBase>);

TEST(BindingCollectionBaseTypeTest, DesignToolsFindTheEventDescription) {
  const auto& type = platform::Type::Of<BindingCollectionBase>();
  EXPECT_EQ(type.FullName(), u"brackenmoor::common::BindingCollectionBase");
  // Type descriptions are compared by address, so Type::Of must return the same object for a type
  // each time.
  EXPECT_EQ(type.BaseType(), &platform::Type::Of<platform::CollectionBase>());
  const auto* event = type.GetEvent(u"ListChanged");
  // An ASSERT, because the lines below dereference the pointer.
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->description,
            u"Raised when the list is changed (items added, removed or changed).");
  EXPECT_EQ(event->description, BindingCollectionBase::ListChangedDescription);
  EXPECT_EQ(type.GetEvent(u"Changed"), nullptr);
  ASSERT_EQ(type.GetEvents().size(), 1u);
  EXPECT_EQ(type.GetEvents()[0], event);
  EXPECT_EQ(type.Assembly().Name(), u"brackenmoor-common");
}

// A class derived from one of the library's lists that replaces one member of the gate or the
// hooks, which the lists leave out while no class replaces them.
template <class Base>
class ReplacesTheGate : public Base {
 public:
  using Base::Base;
  std::vector<std::string> gate;

 protected:
  void OnListChanged(const ListChangedEventArgs& e) override {
    gate.push_back(Describe(e));
    Base::OnListChanged(e);
  }
};
template <class Base>
class ReplacesInsertComplete : public Base {
 public:
  std::vector<std::string> inserted;

 protected:
  // Replacing this hook without calling the base also removes the notification, which the base
  // sends from here.
  void OnInsertComplete(std::int32_t index, const ObjectRef& value) override {
    inserted.push_back(std::to_string(index) + ":" + Text(value));  // and notifies nothing
  }
};

template <class List>
void AddThreeThroughTheContract(List& list) {
  // The lists declare an Add of their own, so the contract's Add is reached through an IList
  // reference.
  IList& contract = list;
  contract.Add(Box(1));
  contract.Add(Box(2));
  // Drops the 1 and leaves only the 2, so the 3 lands at index 1 and not at 2.
  contract.RemoveAt(0);
  contract.Add(Box(3));
}

TEST(ReplacedMembersOfTheLibrarysLists, AreCalledWithoutSubscribersAndAfterTheListLearntItsHooks) {
  const std::vector<std::string> records = {"ItemAdded 0", "ItemAdded 1", "ItemDeleted 0",
                                            "ItemAdded 1"};
  ReplacesTheGate<BindingCollectionBase> collection;
  AddThreeThroughTheContract(collection);
  EXPECT_EQ(collection.gate, records);
  ReplacesTheGate<BindingList> list;
  AddThreeThroughTheContract(list);
  // The class's own Add must reach the same replaced member. The list holds 2 and 3, so the 4 is
  // reported at index 2.
  list.Add(Box(4));
  EXPECT_THAT(list.gate, ElementsAre("ItemAdded 0", "ItemAdded 1", "ItemDeleted 0", "ItemAdded 1",
                                     "ItemAdded 2"));
  ReplacesTheGate<OrderedSet> set;
  AddThreeThroughTheContract(set);
  set.Add(Box(4));
  EXPECT_THAT(set.gate, ElementsAre("ItemAdded 0", "ItemAdded 1", "ItemDeleted 0", "ItemAdded 1",
                                    "ItemAdded 2"));

  ReplacesInsertComplete<BindingList> quietList;
  ListChangedRecorder recorder(quietList);
  quietList.Add(Box(1));
  quietList.Add(Box(2));
  EXPECT_THAT(quietList.inserted, ElementsAre("0:1", "1:2"));
  // The recorder was subscribed before both adds, so its silence comes from the replaced hook.
  EXPECT_THAT(recorder.Take(), IsEmpty());
  ReplacesInsertComplete<OrderedSet> quietSet;
  quietSet.Add(Box(1));
  quietSet.Add(Box(2));
  EXPECT_THAT(quietSet.inserted, ElementsAre("0:1", "1:2"));
}

TEST(ReplacedMembersOfTheLibrarysLists, AListFilledByItsBaseConstructorCallsTheReplacementsAfter) {
  // The base constructor fills the list while the object is a BindingList (or an OrderedSet):
  // its own members are used then, the derived class's from its own constructor on.
  ReplacesTheGate<BindingList> list{Box(1), Box(2)};
  EXPECT_THAT(list.gate, IsEmpty());
  // The two items from the constructor went unreported but do count, so this one is added at index
  // 2.
  list.Add(Box(3));
  EXPECT_THAT(list.gate, ElementsAre("ItemAdded 2"));
  ReplacesTheGate<OrderedSet> set{Box(1), Box(2)};
  set.Add(Box(3));
  EXPECT_THAT(set.gate, ElementsAre("ItemAdded 2"));
}

}  // namespace
}  // namespace brackenmoor::common::testing
