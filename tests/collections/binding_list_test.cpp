/*
 * Exercises BindingList's single changes, its batch operations and its reads. A batch suspends
 * notification, makes its changes through the virtual Add and Remove, and ends with one Reset,
 * also when it fails part of the way. LoggingList notes the calls to those two members and can
 * refuse a chosen item. Because list, sequence and recorder can write to one shared log, the tests
 * can check the order of calls, clean-up and notification.
 */
#include "brackenmoor/common/binding_list.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"
#include "support/collection_recorders.h"

namespace brackenmoor::common::testing {
namespace {

using platform::Box;
using platform::IEnumerable;
using platform::IList;
using platform::SpanEnumerable;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Logs what passes through its Add and Remove (and can make them fail) before the base's.
class LoggingList : public BindingList {
 public:
  // Null turns the logging of calls off. Tests that want calls and notifications interleaved point
  // it at the log the recorder writes to.
  std::vector<std::string>* log = nullptr;
  std::string failOn;  // the text of an item whose Add or Remove raises

  void Add(ObjectRef value) override {
    // Runs before the base, so a refused item leaves the list unchanged. It must also read the
    // value before the next line moves it away.
    Note("Add", value);
    BindingList::Add(std::move(value));
  }
  void Remove(const ObjectRef& value) override {
    Note("Remove", value);
    BindingList::Remove(value);
  }

 private:
  void Note(const char* what, const ObjectRef& value) {
    if (log)
      log->push_back(std::string(what) + " " + Text(value));
    // An empty failOn refuses nothing. The call is logged before this check, so a refused attempt
    // appears in the log as well.
    if (!failOn.empty() && Text(value) == failOn)
      throw TestError("refused");
  }
};

class BindingListTest : public ::testing::Test {
 protected:
  std::vector<std::string> Shown() const { return Texts(list.GetItems()); }

  std::vector<std::string> log;
  LoggingList list;
  // Declared last because it is built from the list and the log, and it is destroyed before them.
  ListChangedRecorder recorder{list, &log};
};

TEST_F(BindingListTest, SingleChangesAreNotifiedOneByOne) {
  list.Add(Box(u"a"));
  list.Add(nullptr);
  list.Add(Box(u"a"));
  // Takes out index 0 and leaves the equal item at the end, so the list becomes null, a.
  list.Remove(Box(u"a"));  // the first equal item
  list.Remove(Box(u"q"));  // not held: nothing
  EXPECT_THAT(recorder.Take(),
              ElementsAre("ItemAdded 0", "ItemAdded 1", "ItemAdded 2", "ItemDeleted 0"));
  EXPECT_THAT(Shown(), ElementsAre("null", "a"));
  EXPECT_EQ(Text(list.Item(1)), "a");
  EXPECT_THROW(list.Item(2), platform::ArgumentOutOfRangeException);
}

TEST_F(BindingListTest, ReadsFindItemsByEquality) {
  list.AddItems(SpanEnumerable(Items({u"a", nullptr, u"b", u"a"})));
  // Discards the Reset of the filling, so the last check sees only what the reads cause.
  recorder.Take();
  EXPECT_EQ(list.IndexOf(Box(u"a")), 0);
  EXPECT_EQ(list.IndexOf(Box(u"b")), 2);
  EXPECT_EQ(list.IndexOf(Box(u"q")), -1);
  EXPECT_TRUE(list.Contains(nullptr));
  EXPECT_TRUE(list.Contains(Box(u"b")));
  EXPECT_FALSE(list.Contains(Box(u"q")));
  EXPECT_THAT(recorder.Take(), IsEmpty());
}

TEST_F(BindingListTest, IndexOfNullRaisesTheArgumentNullErrorAndChangesNothing) {
  list.Add(nullptr);
  recorder.Take();
  try {
    // The list does hold a null at index 0, yet this IndexOf refuses the argument instead of
    // returning 0. Contains accepts null.
    list.IndexOf(nullptr);
    FAIL() << "no error";
  } catch (const platform::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), u"value");
  }
  EXPECT_THAT(Shown(), ElementsAre("null"));
  EXPECT_THAT(recorder.Take(), IsEmpty());
}

TEST_F(BindingListTest, BatchesLeaveTheRightItemsAndDeliverExactlyOneReset) {
  struct Case {
    const char* name;
    std::vector<ObjectRef> before;
    std::function<void(BindingList&)> run;
    std::vector<std::string> after;
  };
  const auto abc = Items({u"a", u"b", u"c"});
  const Case cases[] = {
      {"AddItems", {}, [&](BindingList& l) { l.AddItems(SpanEnumerable(abc)); }, {"a", "b", "c"}},
      {"AddItems of nothing",
       Items({u"x"}),
       [](BindingList& l) { l.AddItems(SpanEnumerable({})); },
       {"x"}},
      {"RemoveItems",
       Items({u"a", u"x", u"b", u"a"}),
       [](BindingList& l) {
         // Each given item removes one match: the first a and the b go, the q is ignored, and x
         // and the second a remain.
         l.RemoveItems(SpanEnumerable(Items({u"a", u"b", u"q"})));
       },
       {"x", "a"}},
      {"SetItems keeps duplicates and nulls",
       Items({u"x"}),
       [](BindingList& l) {
         l.SetItems(SpanEnumerable(Items({u"a", nullptr, u"a"})));
       },
       {"a", "null", "a"}},
      {"SetItems given the list itself",
       Items({u"x", u"y"}),
       [](BindingList& l) { l.SetItems(l); },
       {}},
      {"Set", Items({u"x", u"y"}), [](BindingList& l) { l.Set(Box(u"a")); }, {"a"}},
      {"Set(null)", Items({u"x"}), [](BindingList& l) { l.Set(nullptr); }, {}},
      {"Set(null) on an empty list", {}, [](BindingList& l) { l.Set(nullptr); }, {}},
  };
  for (const auto& c : cases) {
    BindingList fresh;
    for (const auto& item : c.before)
      fresh.Add(item);
    // Subscribed after the filling, so the single Reset expected below comes from the batch alone.
    ListChangedRecorder watcher(fresh);
    c.run(fresh);
    // SetItems given the list itself ends empty, because the list is cleared before the sequence
    // is walked and the walk then finds nothing.
    EXPECT_EQ(Texts(fresh.GetItems()), c.after) << c.name;
    EXPECT_THAT(watcher.Take(), ElementsAre("Reset 0")) << c.name;
  }
}

TEST_F(BindingListTest, ABatchWalksItsSequenceOnceAndCleansUpBeforeTheReset) {
  LoggedSequence items(Items({u"a", u"b"}), log);
  list.log = &log;
  list.Add(Box(u"x"));
  log.clear();
  list.SetItems(items);
  // Two items take three MoveNext calls, the last one finding the end. Dispose comes before the
  // Reset, so subscribers run after the walk is over. No "Remove x" appears: SetItems clears the
  // old items without calling Remove.
  EXPECT_THAT(log, ElementsAre("GetEnumerator", "MoveNext", "Add a", "MoveNext", "Add b",
                               "MoveNext", "Dispose", "Reset 0"));
}

TEST_F(BindingListTest, BatchesReachAddAndRemoveThroughVirtualDispatch) {
  list.log = &log;
  list.AddItems(SpanEnumerable(Items({u"a", u"b"})));
  list.SetItems(SpanEnumerable(Items({u"c", nullptr})));
  list.Set(Box(u"d"));
  list.Set(nullptr);  // adds nothing, so Add is not called
  list.AddItems(SpanEnumerable(Items({u"e", u"f"})));
  // Remove is called for q too, although the list does not hold it. The batch does not check
  // first.
  list.RemoveItems(SpanEnumerable(Items({u"f", u"q"})));
  EXPECT_THAT(log, ElementsAre("Add a", "Add b", "Reset 0", "Add c", "Add null", "Reset 0", "Add d",
                               "Reset 0", "Reset 0", "Add e", "Add f", "Reset 0", "Remove f",
                               "Remove q", "Reset 0"));
}

TEST_F(BindingListTest, InsideACallersSuspensionABatchDeliversNothingUntilTheCallersResume) {
  list.SuspendChangeNotification();
  list.AddItems(SpanEnumerable(Items({u"a", u"b"})));
  // The batch raises the level from 1 to 2 and back to 1, so its own Reset is dropped. The items
  // do change at once.
  list.Set(Box(u"c"));
  EXPECT_THAT(recorder.Take(), IsEmpty());
  list.ResumeChangeNotification();
  EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0"));
  EXPECT_THAT(Shown(), ElementsAre("c"));
}

// A failing batch keeps the changes made before the error, ends its own suspension with the
// reset, and passes its error on; the list notifies as usual afterwards.
TEST_F(BindingListTest, AFailedBatchEndsItsSuspensionAndPassesItsErrorOn) {
  struct Case {
    const char* name;
    std::function<void(LoggingList&, std::vector<std::string>&)> run;
    std::vector<std::string> after;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"the walk fails",
       [](LoggingList& l, std::vector<std::string>& log) {
         // The 2 lets two items through and makes the third MoveNext raise. The items a and b stay
         // after x, and the enumerator is still disposed of.
         l.AddItems(LoggedSequence(Items({u"a", u"b", u"c"}), log, 2));
       },
       {"x", "a", "b"},
       {"GetEnumerator", "MoveNext", "MoveNext", "MoveNext", "Dispose", "Reset 0"}},
      {"an Add fails",
       [](LoggingList& l, std::vector<std::string>& log) {
         // SetItems has already cleared x and added a when b is refused. Nothing is rolled back,
         // so a alone remains.
         l.failOn = "b";
         l.SetItems(LoggedSequence(Items({u"a", u"b", u"c"}), log));
       },
       {"a"},
       {"GetEnumerator", "MoveNext", "MoveNext", "Dispose", "Reset 0"}},
      {"a Remove fails",
       [](LoggingList& l, std::vector<std::string>& log) {
         l.failOn = "x";
         l.RemoveItems(LoggedSequence(Items({u"x"}), log));
       },
       {"x"},
       {"GetEnumerator", "MoveNext", "Dispose", "Reset 0"}},
      {"the Add of Set fails",
       [](LoggingList& l, std::vector<std::string>&) {
         // Set clears the list before it adds, so a refused item leaves the list empty.
         l.failOn = "a";
         l.Set(Box(u"a"));
       },
       {},
       {"Reset 0"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> caseLog;
    // Its own log pointer stays null, so the case log holds only the steps of the sequence and the
    // notifications.
    LoggingList fresh;
    fresh.Add(Box(u"x"));
    ListChangedRecorder watcher(fresh, &caseLog);
    caseLog.clear();
    EXPECT_THROW(c.run(fresh, caseLog), TestError) << c.name;
    EXPECT_EQ(Texts(fresh.GetItems()), c.after) << c.name;
    EXPECT_EQ(caseLog, c.log) << c.name;
    fresh.failOn.clear();
    caseLog.clear();
    fresh.Add(Box(u"z"));
    // Only the number of records is compared, because the index of z differs by case: 3, 1, 1 and
    // 0.
    EXPECT_EQ(caseLog.size(), 1u) << c.name << ": the list must notify again";
  }
}

TEST_F(BindingListTest, AFailedBatchInsideACallersSuspensionLeavesThatSuspensionInForce) {
  list.failOn = "b";
  list.SuspendChangeNotification();
  EXPECT_THROW(list.AddItems(SpanEnumerable(Items({u"a", u"b"}))), TestError);
  // The failed batch lowers the level from 2 to 1 only. Had it ended the caller's suspension as
  // well, a Reset would have arrived here.
  EXPECT_THAT(recorder.Take(), IsEmpty());
  list.ResumeChangeNotification();
  EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0"));
}

TEST_F(BindingListTest, TheBatchsErrorWinsOverASubscribersErrorDuringTheReset) {
  recorder.during = [](const ListChangedEventArgs&) {
    throw std::logic_error("subscriber failed");
  };
  list.failOn = "b";
  // Both errors occur: b is refused, then the subscriber throws on the Reset. The caller gets the
  // first, and the subscriber's error is dropped.
  EXPECT_THROW(list.AddItems(SpanEnumerable(Items({u"a", u"b"}))), TestError);
  EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0"));
  // A subscriber's error on a batch that succeeded reaches the caller as usual.
  list.failOn.clear();
  // Even an empty batch sends its Reset, which is enough to make the subscriber throw.
  EXPECT_THROW(list.AddItems(SpanEnumerable({})), std::logic_error);
}

TEST_F(BindingListTest, AddingTheListToItselfFailsOnTheChangedEnumeratorAndStillResets) {
  list.AddItems(SpanEnumerable(Items({u"a"})));
  recorder.Take();
  // The walk yields a and adds it, which changes the list being enumerated, so the next MoveNext
  // raises. That one added item stays.
  EXPECT_THROW(list.AddItems(list), platform::InvalidOperationException);
  EXPECT_THAT(Shown(), ElementsAre("a", "a"));
  EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0"));
}

TEST_F(BindingListTest, GetItemsGivesANewArrayEachCall) {
  EXPECT_THAT(list.GetItems(), IsEmpty());
  list.AddItems(SpanEnumerable(Items({u"a", u"b"})));
  auto first = list.GetItems();
  const auto second = list.GetItems();
  EXPECT_NE(first.data(), second.data());
  // Writing to one array must affect neither the other array nor the list.
  first[0] = Box(u"changed");
  list.Remove(Box(u"b"));
  EXPECT_THAT(Texts(first), ElementsAre("changed", "b"));
  EXPECT_THAT(Texts(second), ElementsAre("a", "b"));
  EXPECT_EQ(second[0].get(), list.Item(0).get());  // the items are shared, not copied
}

TEST_F(BindingListTest, TheListContractStaysReachableAndIsNotified) {
  list.log = &log;
  IList& contract = list;
  EXPECT_EQ(contract.Add(Box(u"a")), 0);
  contract.Insert(0, Box(u"b"));
  EXPECT_EQ(contract.IndexOf(nullptr), -1);  // the contract's IndexOf takes null
  // The insert at 0 has moved a to index 1. Although the list logs its calls, no "Add" or "Remove"
  // entry is expected: the contract's members do not pass through the virtual Add and Remove.
  contract.Remove(Box(u"a"));
  EXPECT_THAT(log, ElementsAre("ItemAdded 0", "ItemAdded 0", "ItemDeleted 1"));
}

TEST(BindingListTypeTest, IsRegisteredOnTheBindingBase) {
  const auto& type = platform::Type::Of<BindingList>();
  EXPECT_EQ(type.BaseType(), &platform::Type::Of<BindingCollectionBase>());
  EXPECT_NE(type.GetEvent(u"ListChanged"), nullptr);
  BindingList list;
  // The object must report the same description, by address, as the static lookup.
  EXPECT_EQ(&list.GetType(), &type);
}

}  // namespace
}  // namespace brackenmoor::common::testing
