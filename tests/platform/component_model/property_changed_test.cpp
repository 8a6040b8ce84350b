// INotifyPropertyChanged through NotifyPropertyChangedBase, the announcing registered setters,
// and PropertyDescriptor's value-changed listeners.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/platform/component_model/notify_property_changed.h"
#include "brackenmoor/platform/component_model/type_descriptor.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type_builder.h"
#include "brackenmoor/platform/reflection/property_info.h"

namespace brackenmoor::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An announcing class whose registration makes its setters announce; SetAge announces by
// itself, for changes made from code.
class Gauge : public NotifyPropertyChangedBase {
 public:
  std::u16string Label() const { return _label; }
  // Assigns without a word. An announcement for Label can therefore come only from the registered
  // setter.
  void SetLabel(std::u16string label) { _label = std::move(label); }
  int Level() const { return _level; }
  // SetProperty takes the field itself, leaves an equal value alone, and otherwise stores before
  // it announces. The name passed must be the registered one, because value-changed listeners are
  // matched by it.
  void SetLevel(int level) { SetProperty(_level, level, u"Level"); }
  // Lets a test announce whatever it likes, including arguments without a property name.
  void Announce(const PropertyChangedEventArgs& e) { OnPropertyChanged(e); }

 private:
  std::u16string _label;
  // Starts at zero, so the tests begin with other numbers: a first write of 0 would be no change
  // and would announce nothing.
  int _level = 0;
};

// The same without the opt-in: only its own code announces.
class QuietGauge : public NotifyPropertyChangedBase {
 public:
  int Level() const { return _level; }
  void SetLevel(int level) { _level = level; }

 private:
  int _level = 0;
};

// Announces nothing at all.
class Plain : public Object {
 public:
  int Level() const { return _level; }
  void SetLevel(int level) { _level = level; }

 private:
  int _level = 0;
};

// NotifiesPropertyChanges is the opt-in that makes the registered setters announce. Level's setter
// already announces by itself, so a write through the registered property must still be heard only
// once.
const TypeRegistration kGauge{RegisterType<Gauge>(u"PropertyChangedTest.Gauge")
                                  .Base<NotifyPropertyChangedBase>()
                                  .NotifiesPropertyChanges()
                                  .Property(u"Label", &Gauge::Label, &Gauge::SetLabel)
                                  .Property(u"Level", &Gauge::Level, &Gauge::SetLevel)};
const TypeRegistration kQuietGauge{
    RegisterType<QuietGauge>(u"PropertyChangedTest.QuietGauge")
        .Base<NotifyPropertyChangedBase>()
        .Property(u"Level", &QuietGauge::Level, &QuietGauge::SetLevel)};
// With Object as its base this class has no PropertyChanged event, so a descriptor has no
// announcement to rely on and must raise its listeners from SetValue.
const TypeRegistration kPlain{RegisterType<Plain>(u"PropertyChangedTest.Plain")
                                  .Base<Object>()
                                  .Property(u"Level", &Plain::Level, &Plain::SetLevel)};

// The registered property `name` declared by T.
template <class T>
const PropertyInfo& PropertyOf(std::u16string_view name) {
  for (const PropertyInfo* property : Type::Of<T>().DeclaredProperties()) {
    if (property->Name() == name)
      return *property;
  }
  // Throwing on a miss lets the callers hold a reference with no null check, and a mistyped name
  // fails the test at once.
  throw std::logic_error("no such property");
}

std::string Describe(const PropertyChangedEventArgs& e) {
  // Arguments without a name mean that every property may have changed.
  if (!e.PropertyName())
    return "(all)";
  // Each UTF-16 unit is narrowed to one char, which is right only for ASCII names such as Level,
  // Label and Tag.
  return std::string(e.PropertyName()->begin(), e.PropertyName()->end());
}

// A type of its own, so EXPECT_THROW can tell the subscriber's error from any other runtime_error.
struct TestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class PropertyChangedTest : public ::testing::Test {
 protected:
  // A subscriber that logs "<name> <property>" and checks the sender.
  PropertyChangedEventHandler Logger(const char* name) {
    // `name` is kept as a pointer and must outlive the handler, as string literals do. `gauge` is
    // read through `this` when the handler runs, so a test that drops or replaces it mid-delivery
    // needs a handler of its own.
    return [this, name](Object& sender, const PropertyChangedEventArgs& e) {
      EXPECT_EQ(&sender, static_cast<Object*>(gauge.get()));
      log.push_back(std::string(name) + " " + Describe(e));
    };
  }

  std::shared_ptr<Gauge> gauge = std::make_shared<Gauge>();
  std::vector<std::string> log;
};

TEST_F(PropertyChangedTest, SubscribersAreCalledInOrderWithTheObjectAsSender) {
  const auto a = gauge->SubscribePropertyChanged(Logger("a"));
  const auto b = gauge->SubscribePropertyChanged(Logger("b"));
  const auto again = gauge->SubscribePropertyChanged(Logger("a"));
  // Subscribing an equal handler twice makes two separate subscriptions: both are called, and each
  // is ended by its own token.
  EXPECT_NE(a, again);
  gauge->SetLevel(3);
  gauge->SetLevel(3);  // the same value: nothing to announce
  gauge->Announce(PropertyChangedEventArgs());
  gauge->UnsubscribePropertyChanged(a);
  gauge->UnsubscribePropertyChanged(a);   // no longer subscribed: ignored
  gauge->UnsubscribePropertyChanged({});  // no subscription: ignored
  gauge->SetLevel(4);
  gauge->UnsubscribePropertyChanged(b);
  gauge->UnsubscribePropertyChanged(again);
  gauge->SetLevel(5);
  // The first SetLevel gives a, b, a and the nameless announcement the same three again. With the
  // first subscription gone, SetLevel(4) gives b, a, and after the rest are gone SetLevel(5) gives
  // nothing: eight entries.
  EXPECT_THAT(log, ElementsAre("a Level", "b Level", "a Level", "a (all)", "b (all)", "a (all)",
                               "b Level", "a Level"));
  // An empty handler is refused when it is subscribed, not when a change is later delivered.
  EXPECT_THROW(gauge->SubscribePropertyChanged(nullptr), ArgumentNullException);
}

TEST_F(PropertyChangedTest, ChangesOfSubscriptionsDuringADeliveryTakeEffectFromTheNext) {
  // Declared ahead of the handler, which captures both by reference. `self` has its value by the
  // time the handler first runs, because delivery starts only with SetLevel below.
  PropertyChangedSubscription self;
  PropertyChangedSubscription late;
  self = gauge->SubscribePropertyChanged([&](Object&, const PropertyChangedEventArgs& e) {
    log.push_back("self " + Describe(e));
    gauge->UnsubscribePropertyChanged(self);
    late = gauge->SubscribePropertyChanged(Logger("late"));
  });
  const auto after = gauge->SubscribePropertyChanged(Logger("after"));
  gauge->SetLevel(1);
  gauge->SetLevel(2);
  // During the first delivery "self" removes itself and adds "late", yet "after" is still called
  // and "late" is not. The second delivery then reaches "after" and "late" only.
  EXPECT_THAT(log, ElementsAre("self Level", "after Level", "after Level", "late Level"));
  gauge->UnsubscribePropertyChanged(after);
  gauge->UnsubscribePropertyChanged(late);
}

TEST_F(PropertyChangedTest, ASubscriberErrorEndsTheDeliveryAndReachesTheCode) {
  gauge->SubscribePropertyChanged([&](Object&, const PropertyChangedEventArgs&) {
    log.push_back("first");
    throw TestError("subscriber failed");
  });
  gauge->SubscribePropertyChanged(Logger("second"));
  // The first subscriber throws, so the second is skipped and its handler never logs.
  EXPECT_THROW(gauge->SetLevel(1), TestError);
  EXPECT_EQ(gauge->Level(), 1) << "the change was made before it was announced";
  // Through the registered setter the error reaches the writer too.
  const auto level = TypeDescriptor::GetProperties(gauge)->Find(u"Level");
  // The level stayed at 1 after the failed delivery, so 2 is a real change and is announced, and
  // fails, once more.
  EXPECT_THROW(level->SetValue(gauge, Box(2)), TestError);
  EXPECT_THAT(log, ElementsAre("first", "first"));
}

TEST_F(PropertyChangedTest, AnObjectOutlivesTheDeliveryThatDropsItsLastOwner) {
  std::weak_ptr<Gauge> watch = gauge;
  // Calls go through a raw pointer because the subscriber resets the fixture's shared pointer
  // while SetLevel is still running. It owns nothing, so it does not keep the object alive.
  auto* raw = gauge.get();
  raw->SubscribePropertyChanged([&](Object&, const PropertyChangedEventArgs&) {
    // This drops the only outside owner. The delivery must hold a reference of its own, or the
    // rest of the subscribers, and SetLevel itself, would run on a destroyed object.
    gauge.reset();
    log.push_back("dropped");
  });
  raw->SubscribePropertyChanged([&](Object& sender, const PropertyChangedEventArgs& e) {
    // Still alive: its value and its subscribers (ASan would see them gone).
    log.push_back("second " + Describe(e) + " " +
                  std::to_string(static_cast<Gauge&>(sender).Level()));
  });
  raw->SetLevel(7);
  EXPECT_THAT(log, ElementsAre("dropped", "second Level 7"));
  // The delivery's own hold ends with it, so the object is gone as soon as SetLevel returns and
  // `raw` must not be used from here on.
  EXPECT_TRUE(watch.expired());
}

TEST_F(PropertyChangedTest, ACopyHasNoSubscribersOfItsOwn) {
  gauge->SubscribePropertyChanged(Logger("a"));
  // Copying takes the values but not the subscribers. Had they come along, Logger would have
  // logged an entry for SetLevel and found the wrong sender.
  Gauge copy = *gauge;
  copy.SetLevel(9);
  EXPECT_THAT(log, IsEmpty());
}

// --- Registered setters

TEST_F(PropertyChangedTest, RegisteredSettersAnnounceWritesThatChangeTheValue) {
  gauge->SubscribePropertyChanged(Logger("a"));
  const PropertyInfo& label = PropertyOf<Gauge>(u"Label");
  label.SetValue(gauge, Box(u"north"));
  label.SetValue(gauge, Box(u"north"));  // unchanged: not announced
  label.SetValue(gauge, Box(u""));
  // From empty to "north" and back to empty are two changes; the repeated "north" between them is
  // none.
  EXPECT_THAT(log, ElementsAre("a Label", "a Label"));
}

TEST(PropertyChangedRegistrationTest, WithoutTheOptInOnlyTheObjectsOwnCodeAnnounces) {
  auto quiet = std::make_shared<QuietGauge>();
  std::vector<std::string> log;
  quiet->SubscribePropertyChanged(
      [&](Object&, const PropertyChangedEventArgs& e) { log.push_back(Describe(e)); });
  PropertyOf<QuietGauge>(u"Level").SetValue(quiet, Box(4));
  EXPECT_EQ(quiet->Level(), 4);
  EXPECT_THAT(log, IsEmpty());
  // The event comes from the base class, so it exists whether or not a derived class opts in.
  EXPECT_NE(Type::Of<NotifyPropertyChangedBase>().GetEvent(u"PropertyChanged"), nullptr);
}

// --- PropertyDescriptor's value-changed listeners

struct ValueChangedCase {
  const char* name;
  // A plain function pointer, which the captureless lambdas below convert to. Every call makes a
  // new component, so one test can have two independent ones.
  ObjectRef (*make)();
};

class ValueChangedTest : public ::testing::TestWithParam<ValueChangedCase> {};

TEST_P(ValueChangedTest, SetValueRaisesTheListenersOfThatComponentOnce) {
  const ObjectRef component = GetParam().make();
  const ObjectRef other = GetParam().make();
  const auto level = TypeDescriptor::GetProperties(component)->Find(u"Level");
  std::vector<std::string> log;
  // Makes a listener that checks which component it is told about. The inner lambda copies `name`
  // and `expected` because it outlives this call; the copied reference also keeps the component
  // alive for as long as the listener is registered.
  auto listener = [&log](const char* name, const ObjectRef& expected) {
    return [&log, name, expected](Object& changed) {
      EXPECT_EQ(&changed, expected.get());
      log.push_back(name);
    };
  };
  const auto first = level->AddValueChanged(component, listener("first", component));
  const auto second = level->AddValueChanged(component, listener("second", component));
  const auto elsewhere = level->AddValueChanged(other, listener("other", other));
  level->SetValue(component, Box(1));
  level->RemoveValueChanged(*component, first);
  // Removing a listener that is already gone does nothing and must not disturb "second", which
  // still hears the next write.
  level->RemoveValueChanged(*component, first);  // ignored
  level->SetValue(component, Box(2));
  level->RemoveValueChanged(*component, second);
  level->SetValue(component, Box(3));
  level->SetValue(other, Box(3));
  level->RemoveValueChanged(*other, elsewhere);
  level->SetValue(other, Box(4));
  // Listened to again after the last listener of every component went.
  const auto again = level->AddValueChanged(other, listener("again", other));
  level->SetValue(other, Box(5));
  level->RemoveValueChanged(*other, again);
  level->SetValue(other, Box(6));
  // Writing 1 raises first and second, 2 only second, and 3 nobody. The other component's first
  // write raises "other", its 4 nobody, its 5 "again" and its 6 nobody. Every write uses a new
  // value because an announcing component keeps quiet about an unchanged one.
  EXPECT_THAT(log, ElementsAre("first", "second", "second", "other", "again"));
  EXPECT_THROW(level->AddValueChanged(nullptr, listener("x", nullptr)), ArgumentNullException);
  EXPECT_THROW(level->AddValueChanged(component, nullptr), ArgumentNullException);
}

// The same expectations run for a component that announces nothing and for one that announces its
// own changes, so a listener must hear a write once in either case, not twice in the second.
INSTANTIATE_TEST_SUITE_P(
    Components, ValueChangedTest,
    ::testing::Values(
        ValueChangedCase{"Plain", [] { return ObjectRef(std::make_shared<Plain>()); }},
        ValueChangedCase{"Announcing", [] { return ObjectRef(std::make_shared<Gauge>()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueChangedAnnouncementTest, AnAnnouncingComponentsOwnChangesReachTheListeners) {
  auto gauge = std::make_shared<Gauge>();
  const auto properties = TypeDescriptor::GetProperties(gauge);
  const auto level = properties->Find(u"Level");
  const auto label = properties->Find(u"Label");
  std::vector<std::string> log;
  const auto onLevel = level->AddValueChanged(gauge, [&](Object&) { log.push_back("Level"); });
  const auto onLabel = label->AddValueChanged(gauge, [&](Object&) { log.push_back("Label"); });
  gauge->SetLevel(5);                                 // its own code
  gauge->SetLevel(5);                                 // unchanged
  level->SetValue(gauge, Box(5));                     // unchanged, through the descriptor
  gauge->Announce(PropertyChangedEventArgs());        // every property
  gauge->Announce(PropertyChangedEventArgs(u"Tag"));  // another one
  // The first SetLevel gives one Level, and the two unchanged writes give nothing. The nameless
  // announcement reaches both listeners, Level then Label, and the one for Tag matches neither.
  EXPECT_THAT(log, ElementsAre("Level", "Level", "Label"));
  level->RemoveValueChanged(*gauge, onLevel);
  label->RemoveValueChanged(*gauge, onLabel);
  gauge->SetLevel(6);
  // The log is as it was: once its listeners are removed, the descriptor no longer passes on the
  // gauge's announcements.
  EXPECT_THAT(log, ElementsAre("Level", "Level", "Label"));
}

TEST(ValueChangedAnnouncementTest, ListenersOfEveryComponentHearEachChangeOnce) {
  auto plain = std::make_shared<Plain>();
  auto gauge = std::make_shared<Gauge>();
  const auto plainLevel = TypeDescriptor::GetProperties(plain)->Find(u"Level");
  const auto gaugeLevel = TypeDescriptor::GetProperties(gauge)->Find(u"Level");
  // Holds bare addresses for telling the components apart; plain and gauge stay alive throughout,
  // so the comparison is sound.
  std::vector<const Object*> heard;
  // Without a component argument the listener hears of changes to every component written through
  // this descriptor, and is told which one changed.
  const auto onPlain = plainLevel->AddValueChanged([&](Object& c) { heard.push_back(&c); });
  const auto onGauge = gaugeLevel->AddValueChanged([&](Object& c) { heard.push_back(&c); });
  plainLevel->SetValue(plain, Box(1));
  gaugeLevel->SetValue(gauge, Box(1));
  // With a listener of its own, the announcing component's announcement reaches both kinds.
  const auto own = gaugeLevel->AddValueChanged(gauge, [](Object&) {});
  gaugeLevel->SetValue(gauge, Box(2));
  gauge->SetLevel(3);
  // One entry for each of the four changes. The third is where a double call would show, since
  // SetValue and the gauge's own announcement both report the same write.
  EXPECT_THAT(heard, ElementsAre(plain.get(), gauge.get(), gauge.get(), gauge.get()));
  gaugeLevel->RemoveValueChanged(*gauge, own);
  plainLevel->RemoveValueChanged(onPlain);
  gaugeLevel->RemoveValueChanged(onGauge);
  plainLevel->SetValue(plain, Box(4));
  EXPECT_EQ(heard.size(), 4u);
}

TEST(ValueChangedAnnouncementTest, ADescriptorThatGoesLeavesNoSubscriptionBehind) {
  auto gauge = std::make_shared<Gauge>();
  int calls = 0;
  {
    // CreateProperty gives a descriptor that this block alone owns, so it can be destroyed while
    // the gauge lives on. One found through GetProperties would belong to a shared collection.
    auto level = TypeDescriptor::CreateProperty(PropertyOf<Gauge>(u"Level"));
    // The returned token is dropped deliberately of no use here: nothing removes the listener, so
    // only the descriptor's end can stop the calls.
    level->AddValueChanged(gauge, [&](Object&) { ++calls; });
    gauge->SetLevel(1);
  }
  gauge->SetLevel(2);  // the descriptor's hook went with it
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace brackenmoor::platform
