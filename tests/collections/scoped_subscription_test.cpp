#include "brackenmoor/common/scoped_list_changed_subscription.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "support/collection_recorders.h"

namespace brackenmoor::common::testing {
namespace {

using platform::Box;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A handler that logs "<name> <change>" into `log`.
platform::ListChangedEventHandler Logging(std::vector<std::string>& log, std::string name) {
  return [&log, name](platform::Object&, const ListChangedEventArgs& e) {
    log.push_back(name + " " + Describe(e));
  };
}

TEST(ScopedSubscriptionTest, EndsItsSubscriptionWhenItGoes) {
  BindingList list;
  std::vector<std::string> log;
  ScopedListChangedSubscription outer(list, Logging(log, "outer"));
  {
    ScopedListChangedSubscription inner(list, Logging(log, "inner"));
    EXPECT_TRUE(inner);
    list.Add(Box(1));
  }
  list.Add(Box(2));
  EXPECT_THAT(log, ElementsAre("outer ItemAdded 0", "inner ItemAdded 0", "outer ItemAdded 1"));
  EXPECT_FALSE(ScopedListChangedSubscription());
  EXPECT_THROW(ScopedListChangedSubscription(list, nullptr), platform::ArgumentNullException);
}

TEST(ScopedSubscriptionTest, MovesTakeTheSubscriptionAndAssignmentEndsTheOneHeld) {
  OrderedSet set;
  std::vector<std::string> log;
  ScopedListChangedSubscription a(set, Logging(log, "a"));
  ScopedListChangedSubscription b(std::move(a));
  EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): a moved-from one holds nothing
  set.Add(Box(1));
  b = ScopedListChangedSubscription(set, Logging(log, "c"));  // ends b's
  set.Add(Box(2));
  std::vector<ScopedListChangedSubscription> held;
  held.push_back(std::move(b));
  held.emplace_back(set, Logging(log, "d"));
  held.erase(held.begin());  // ends c's
  set.Add(Box(3));
  held.clear();
  set.Add(Box(4));
  EXPECT_THAT(log, ElementsAre("a ItemAdded 0", "c ItemAdded 1", "d ItemAdded 2"));
}

TEST(ScopedSubscriptionTest, ReleaseLeavesTheHandlerSubscribedAndGivesItsHandle) {
  BindingList list;
  std::vector<std::string> log;
  platform::ListChangedSubscription handle;
  {
    ScopedListChangedSubscription scoped(list, Logging(log, "h"));
    handle = scoped.Release();
    EXPECT_FALSE(scoped);
    EXPECT_FALSE(scoped.Release());
  }
  list.Add(Box(1));
  list.UnsubscribeListChanged(handle);
  list.Add(Box(2));
  EXPECT_THAT(log, ElementsAre("h ItemAdded 0"));
}

TEST(ScopedSubscriptionTest, MayOutliveItsCollection) {
  std::vector<std::string> log;
  std::optional<ScopedListChangedSubscription> scoped;
  {
    auto list = std::make_unique<BindingList>();
    scoped.emplace(*list, Logging(log, "h"));
    list->Add(Box(1));
  }
  EXPECT_TRUE(*scoped);
  scoped.reset();  // nothing to end: the collection and its handler are gone
  EXPECT_THAT(log, ElementsAre("h ItemAdded 0"));
}

// A handler that holds the scoped subscription of its own collection, as an object that
// watches a list and is kept alive by the list does: the collection's end releases the handler,
// whose subscription is then ended while the collection goes.
TEST(ScopedSubscriptionTest, AHandlerMayHoldItsOwnSubscriptionWhenTheCollectionGoes) {
  struct Watcher {
    std::optional<ScopedListChangedSubscription> subscription;
    int calls = 0;
  };
  std::weak_ptr<Watcher> left;
  {
    OrderedSet set;
    auto watcher = std::make_shared<Watcher>();
    left = watcher;
    watcher->subscription.emplace(
        set, [watcher](platform::Object&, const ListChangedEventArgs&) { ++watcher->calls; });
    watcher.reset();
    set.Add(Box(1));
    EXPECT_EQ(left.lock()->calls, 1);
  }
  // The cycle is broken by the collection: nothing is left.
  EXPECT_TRUE(left.expired());
}

TEST(ScopedSubscriptionTest, MayBeEndedFromInsideADelivery) {
  BindingList list;
  std::vector<std::string> log;
  std::optional<ScopedListChangedSubscription> once;
  std::optional<ScopedListChangedSubscription> other;
  once.emplace(list, [&](platform::Object&, const ListChangedEventArgs& e) {
    log.push_back("once " + Describe(e));
    once.reset();   // its own, while it runs
    other.reset();  // another's: that one is still called in this delivery
  });
  other.emplace(list, Logging(log, "other"));
  list.Add(Box(1));
  list.Add(Box(2));
  EXPECT_THAT(log, ElementsAre("once ItemAdded 0", "other ItemAdded 0"));
}

// Ending one subscription releases its handler, whose clean-up ends another of the same
// collection.
TEST(ScopedSubscriptionTest, EndingOneMayEndAnotherThroughAHandlersCleanUp) {
  BindingList list;
  std::vector<std::string> log;
  auto second = std::make_shared<ScopedListChangedSubscription>(list, Logging(log, "second"));
  ScopedListChangedSubscription first(
      list, [&log, second](platform::Object&, const ListChangedEventArgs& e) {
        log.push_back("first " + Describe(e));
      });
  second.reset();  // the first's handler holds it now
  list.Add(Box(1));
  first = ScopedListChangedSubscription();
  list.Add(Box(2));
  EXPECT_THAT(log, ElementsAre("second ItemAdded 0", "first ItemAdded 0"));
}

}  // namespace
}  // namespace brackenmoor::common::testing
