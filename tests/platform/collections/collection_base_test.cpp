/*
 * Checks CollectionBase by driving subclasses whose hooks log their calls, raise errors or change
 * the list again. A change enters through the IList contract that List() returns, or through the
 * list's own RemoveAt and Clear; it passes the hooks before the change, then the completion hook,
 * and the tests compare the outcome with a plain vector of texts. Recorder keeps the log and can
 * fail in a chosen hook, Reentrant calls back from one, and Calling moves the callback into an
 * item's Equals. Both failures and callbacks disarm themselves after one use, so the undo, the
 * nested change or the next step runs undisturbed.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"

namespace brackenmoor::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A null reference reads as "null", so tests can show null items beside boxed ones; a boxed string
// with that same text would look alike.
std::string Text(const ObjectRef& value) {
  return value ? ToUtf8(value->ToString()) : "null";
}

// Records every hook with its arguments and the count that the list shows at that moment; a
// hook named in `failIn` raises once.
class Recorder : public CollectionBase {
 public:
  // One entry for each hook call, such as "OnInsert(3,d)#3": the hook, its arguments, then the
  // count at that moment.
  std::vector<std::string> calls;
  // The bare hook name, without its parenthesis; empty means that no hook fails.
  std::string failIn;
  // While true, OnValidate leaves out the base's check and null passes; set to false, the base's
  // refusal of null takes effect.
  bool acceptNull = true;

  using CollectionBase::List;
  // Reads the inner list directly, so looking at the items runs no hook and adds nothing to
  // `calls`.
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (const auto& item : InnerList())
      items.push_back(Text(item));
    return items;
  }

 protected:
  // Records before it hands over to the base, so a refused value still leaves its entry in
  // `calls`.
  void OnValidate(const ObjectRef& value) override {
    Record("OnValidate(" + Text(value) + ")");
    if (!acceptNull)
      CollectionBase::OnValidate(value);
  }
  void OnInsert(std::int32_t index, const ObjectRef& value) override {
    Record("OnInsert(" + std::to_string(index) + "," + Text(value) + ")");
  }
  void OnInsertComplete(std::int32_t index, const ObjectRef& value) override {
    Record("OnInsertComplete(" + std::to_string(index) + "," + Text(value) + ")");
  }
  void OnRemove(std::int32_t index, const ObjectRef& value) override {
    Record("OnRemove(" + std::to_string(index) + "," + Text(value) + ")");
  }
  void OnRemoveComplete(std::int32_t index, const ObjectRef& value) override {
    Record("OnRemoveComplete(" + std::to_string(index) + "," + Text(value) + ")");
  }
  void OnSet(std::int32_t index, const ObjectRef& oldValue, const ObjectRef& newValue) override {
    Record("OnSet(" + std::to_string(index) + "," + Text(oldValue) + "," + Text(newValue) + ")");
  }
  void OnSetComplete(std::int32_t index, const ObjectRef& oldValue,
                     const ObjectRef& newValue) override {
    Record("OnSetComplete(" + std::to_string(index) + "," + Text(oldValue) + "," + Text(newValue) +
           ")");
  }
  void OnClear() override { Record("OnClear()"); }
  void OnClearComplete() override { Record("OnClearComplete()"); }

 private:
  // The count is read while the hook runs, which tells whether the change is visible yet: adding d
  // to three items logs "OnInsert(3,d)#3" and then "OnInsertComplete(3,d)#4".
  void Record(const std::string& call) {
    calls.push_back(call + "#" + std::to_string(Count()));
    // The added parenthesis makes the match cover the whole hook name: "OnInsert" must not also
    // stop "OnInsertComplete(3,d)".
    if (!failIn.empty() && call.starts_with(failIn + "(")) {
      // Disarmed before the throw, so that hooks run later by the same test, or by Reset, do not
      // fail again.
      failIn.clear();
      throw NotSupportedException(u"hook failed");
    }
  }
};

class CollectionBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // Brings the list back to a, b, c with an empty log. The order matters: a hook still armed could
  // make Clear or Add raise, and both of these log their own hooks, so the log is emptied last.
  // `acceptNull` is left as it is.
  void Reset() {
    list.failIn.clear();
    list.Clear();
    for (const char16_t* text : {u"a", u"b", u"c"})
      list.List().Add(Box(text));
    list.calls.clear();
  }
  // Must stay declared before `contract`, whose initialiser calls into it.
  Recorder list;
  IList& contract = list.List();
};

// The list goes from a,b,c to a,b,c,d, then z,a,b,c,d, then z,b,c,d, then z,b,d, then z,y,d, then
// y,d, and ends empty. The expected indexes and counts follow from these states: Remove(c), for
// example, finds c at 2 among four items. Clear takes no value and so has no OnValidate entry.
TEST_F(CollectionBaseTest, EveryChangeRunsItsHooksInOrderAndCompletesAfterTheListShowsIt) {
  EXPECT_EQ(contract.Add(Box(u"d")), 3);
  contract.Insert(0, Box(u"z"));
  contract.RemoveAt(1);
  contract.Remove(Box(u"c"));
  contract.SetItem(1, Box(u"y"));
  list.RemoveAt(0);
  list.Clear();
  EXPECT_THAT(list.calls,
              ElementsAre("OnValidate(d)#3", "OnInsert(3,d)#3", "OnInsertComplete(3,d)#4",
                          "OnValidate(z)#4", "OnInsert(0,z)#4", "OnInsertComplete(0,z)#5",
                          "OnValidate(a)#5", "OnRemove(1,a)#5", "OnRemoveComplete(1,a)#4",
                          "OnValidate(c)#4", "OnRemove(2,c)#4", "OnRemoveComplete(2,c)#3",
                          "OnValidate(y)#3", "OnSet(1,b,y)#3", "OnSetComplete(1,b,y)#3",
                          "OnValidate(z)#3", "OnRemove(0,z)#3", "OnRemoveComplete(0,z)#2",
                          "OnClear()#2", "OnClearComplete()#0"));
  EXPECT_THAT(list.Items(), IsEmpty());
}

// Each Box call makes a new object, so a match here comes from equal values and not from the same
// reference. After the Add the list is a,b,c,b.
TEST_F(CollectionBaseTest, ReadsFindItemsByTheirOwnEquality) {
  contract.Add(Box(u"b"));
  EXPECT_EQ(contract.IndexOf(Box(u"b")), 1);
  EXPECT_TRUE(contract.Contains(Box(u"c")));
  EXPECT_FALSE(contract.Contains(Box(u"q")));
  EXPECT_EQ(contract.IndexOf(Box(u"q")), -1);
  EXPECT_EQ(Text(contract.Item(2)), "c");
  EXPECT_EQ(contract.Count(), 4);
  contract.Remove(Box(u"b"));  // the first equal item goes
  EXPECT_THAT(list.Items(), ElementsAre("a", "c", "b"));
  EXPECT_FALSE(contract.IsReadOnly());
  EXPECT_FALSE(contract.IsFixedSize());
}

// Null is searched for like an item: the list null,a,b,c,null gives 0, and once the first null is
// removed the other one stands at 3.
TEST_F(CollectionBaseTest, NullItemsAreStoredWhenValidationLetsThemPass) {
  contract.Add(nullptr);
  contract.Insert(0, nullptr);
  EXPECT_THAT(list.Items(), ElementsAre("null", "a", "b", "c", "null"));
  EXPECT_EQ(contract.IndexOf(nullptr), 0);
  contract.Remove(nullptr);
  EXPECT_EQ(contract.IndexOf(nullptr), 3);
}

// Remove(nullptr) is refused too, although it would store nothing, because removal validates its
// argument as well. The log may hold OnValidate entries alone: the error comes before the hook
// that precedes the change.
TEST_F(CollectionBaseTest, TheDefaultValidationRefusesNullAndChangesNothing) {
  list.acceptNull = false;
  EXPECT_THROW(contract.Add(nullptr), ArgumentNullException);
  EXPECT_THROW(contract.Insert(1, nullptr), ArgumentNullException);
  EXPECT_THROW(contract.SetItem(1, nullptr), ArgumentNullException);
  EXPECT_THROW(contract.Remove(nullptr), ArgumentNullException);
  EXPECT_THAT(list.Items(), ElementsAre("a", "b", "c"));
  for (const auto& call : list.calls)
    EXPECT_TRUE(call.starts_with("OnValidate")) << call;
}

// With three items, Item, SetItem and RemoveAt accept 0 to 2, while Insert accepts 0 to 3. The
// position is checked ahead of validation, so not even OnValidate may appear in the log.
TEST_F(CollectionBaseTest, BadPositionsRaiseOutOfRangeAndRunNoHook) {
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"Item(-1)", [&] { contract.Item(-1); }},
      {"Item(3)", [&] { contract.Item(3); }},
      {"SetItem(3)", [&] { contract.SetItem(3, Box(u"x")); }},
      {"Insert(-1)", [&] { contract.Insert(-1, Box(u"x")); }},
      {"Insert(4)", [&] { contract.Insert(4, Box(u"x")); }},
      {"RemoveAt(3)", [&] { contract.RemoveAt(3); }},
      {"RemoveAt(-1)", [&] { list.RemoveAt(-1); }},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.call(), ArgumentOutOfRangeException) << c.name;
  }
  EXPECT_THAT(list.calls, IsEmpty());
  EXPECT_THAT(list.Items(), ElementsAre("a", "b", "c"));
  contract.Insert(3, Box(u"end"));  // Count itself is a valid insertion point
  EXPECT_THAT(list.Items(), ElementsAre("a", "b", "c", "end"));
}

// Validation comes before the search, so its entry is there even though nothing is found; no
// removal hook follows and no error is raised.
TEST_F(CollectionBaseTest, RemovingAnItemNotHeldDoesNothing) {
  contract.Remove(Box(u"q"));
  EXPECT_THAT(list.calls, ElementsAre("OnValidate(q)#3"));
  EXPECT_THAT(list.Items(), ElementsAre("a", "b", "c"));
}

TEST_F(CollectionBaseTest, AFailingCompletionHookUndoesTheChangeAndPassesTheErrorOn) {
  struct Case {
    const char* hook;
    std::function<void()> change;
    // The items expected once the error has come out of the operation.
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"OnInsertComplete", [&] { contract.Add(Box(u"d")); }, {"a", "b", "c"}},
      {"OnInsertComplete", [&] { contract.Insert(1, Box(u"d")); }, {"a", "b", "c"}},
      {"OnRemoveComplete", [&] { contract.Remove(Box(u"b")); }, {"a", "b", "c"}},
      {"OnRemoveComplete", [&] { contract.RemoveAt(0); }, {"a", "b", "c"}},
      {"OnRemoveComplete", [&] { list.RemoveAt(2); }, {"a", "b", "c"}},
      {"OnSetComplete", [&] { contract.SetItem(1, Box(u"y")); }, {"a", "b", "c"}},
      {"OnClearComplete", [&] { list.Clear(); }, {}},  // a clear is not undone
      // A failure before the change leaves the list as it was.
      {"OnInsert", [&] { contract.Add(Box(u"d")); }, {"a", "b", "c"}},
      {"OnRemove", [&] { contract.RemoveAt(0); }, {"a", "b", "c"}},
      {"OnSet", [&] { contract.SetItem(0, Box(u"y")); }, {"a", "b", "c"}},
      {"OnClear", [&] { list.Clear(); }, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    // Needed for each case, since the one that fails in OnClearComplete leaves the list empty and
    // the next expects a, b, c to start from.
    Reset();
    list.failIn = c.hook;
    try {
      c.change();
      // Reached when the armed hook did not raise; this records a failure without throwing, so the
      // remaining checks and cases still run.
      ADD_FAILURE() << c.hook << ": no error";
    } catch (const NotSupportedException& e) {
      EXPECT_EQ(e.Message(), u"hook failed") << c.hook;
    }
    EXPECT_EQ(list.Items(), c.after) << c.hook;
  }
}

TEST_F(CollectionBaseTest, AnUndoneRemovalPutsBackTheHeldItemItself) {
  // Keeps the stored reference. The last comparison is of references, so putting back the equal
  // but distinct Box(u"b") passed to Remove would fail it.
  const ObjectRef held = contract.Item(1);
  list.failIn = "OnRemoveComplete";
  EXPECT_THROW(contract.Remove(Box(u"b")), NotSupportedException);
  EXPECT_EQ(contract.Item(1), held);
}

// A removal relocates the items behind the gap without touching their counts: afterwards each
// remaining item is held once by the list (and once here), in order, and the removed one only
// here. In a list that records its hooks and in one that overrides none, at the front, in the
// middle and at the end.
TEST(CollectionBaseRemoval, ClosesTheGapKeepingEveryOtherItemHeldOnceAndInOrder) {
  // Replaces no hook, in contrast to Recorder, so removal is also checked on a list with nothing
  // to call.
  class Plain : public CollectionBase {
   public:
    using CollectionBase::List;
  };
  // Takes the list as auto because Recorder and Plain share no base that makes List() public.
  const auto check = [](auto& list, const char* kind, std::int32_t at) {
    std::vector<ObjectRef> items;
    for (std::int32_t i = 0; i < 10; ++i) {
      // `items` keeps one reference and the list takes the second, which is where the expected use
      // count of 2 comes from.
      items.push_back(Box(i));
      list.List().Add(items.back());
    }
    list.RemoveAt(at);
    ASSERT_EQ(list.Count(), 9) << kind << " " << at;
    // `i` walks the original items and `held` the positions left in the list. With `at` 4, items 0
    // to 3 keep their positions, item 4 is skipped without advancing `held`, and item 5 is
    // expected at position 4.
    for (std::int32_t i = 0, held = 0; i < 10; ++i) {
      const auto& item = items[static_cast<std::size_t>(i)];
      if (i == at) {
        // A higher count would mean that the list still holds the removed item; a lower one for
        // the others would mean a reference lost while closing the gap.
        EXPECT_EQ(item.use_count(), 1) << kind << " " << at;
        continue;
      }
      EXPECT_EQ(item.use_count(), 2) << kind << " " << at << " item " << i;
      EXPECT_EQ(list.List().Item(held++), item) << kind << " " << at << " item " << i;
    }
  };
  for (const std::int32_t at : {0, 4, 9}) {
    Recorder recorder;
    check(recorder, "hooked", at);
    Plain plain;
    check(plain, "plain", at);
  }
}

TEST_F(CollectionBaseTest, EnumerationYieldsTheItemsAndStopsWhenTheListChanges) {
  std::vector<std::string> seen;
  auto enumerator = list.GetEnumerator();
  // Current is refused before the first MoveNext, and again after MoveNext has returned false.
  EXPECT_THROW(enumerator->Current(), InvalidOperationException);
  while (enumerator->MoveNext())
    seen.push_back(Text(enumerator->Current()));
  EXPECT_THAT(seen, ElementsAre("a", "b", "c"));
  EXPECT_THROW(enumerator->Current(), InvalidOperationException);

  // This enumerator is standing on "a" when the list changes, so the error must come from the next
  // MoveNext.
  auto stale = contract.GetEnumerator();
  ASSERT_TRUE(stale->MoveNext());
  contract.Add(Box(u"d"));
  EXPECT_EQ(Text(stale->Current()), "a");  // the current item stays readable
  EXPECT_THROW(stale->MoveNext(), InvalidOperationException);
}

// An append makes room before the hooks run; when that moves the storage, an iterator taken
// before the call must learn of it rather than read the storage let go of (under ASan).
TEST_F(CollectionBaseTest, AnIteratorTakenBeforeAFailedAppendNeverReadsMovedStorage) {
  std::vector<std::string> expected = list.Items();
  // Each round keeps one more item, so the list grows from 3 to 23 and some of the failed appends
  // meet full storage.
  for (int round = 0; round < 20; ++round) {  // across several growths of the storage
    // Taken afresh in each round, because the successful Add at the end of the previous one
    // changed the list.
    const auto it = list.begin();
    list.failIn = "OnInsert";
    EXPECT_THROW(contract.Add(Box(u"x")), NotSupportedException);
    EXPECT_EQ(list.Items(), expected);
    // Both outcomes are right: the iterator still reads "a" if the storage stayed, or it reports
    // the change. Reading anything else, or freed memory, is the failure looked for.
    try {
      EXPECT_EQ(Text(*it), "a");
    } catch (const InvalidOperationException&) {
      // the storage moved: the change is reported
    }
    contract.Add(Box(u"y"));
    expected.push_back("y");
  }
}

// Three items need three places from the given position: a target of 5 takes them from 2 (2 + 3 =
// 5) but not from 3 (3 + 3 = 6). A negative position is reported as out of range, unlike a lack of
// room.
TEST_F(CollectionBaseTest, CopyToFillsFromTheGivenPositionOrRefuses) {
  std::vector<ObjectRef> exact(3);
  contract.CopyTo(exact, 0);
  EXPECT_EQ(Text(exact[0]) + Text(exact[1]) + Text(exact[2]), "abc");
  std::vector<ObjectRef> wider(5);
  contract.CopyTo(wider, 2);
  // Places before the start position are left untouched.
  EXPECT_EQ(wider[1], nullptr);
  EXPECT_EQ(Text(wider[4]), "c");
  std::vector<ObjectRef> small(2);
  EXPECT_THROW(contract.CopyTo(small, 0), ArgumentException);
  EXPECT_THROW(contract.CopyTo(wider, 3), ArgumentException);
  EXPECT_THROW(contract.CopyTo(wider, 6), ArgumentException);
  EXPECT_THROW(contract.CopyTo(wider, -1), ArgumentOutOfRangeException);
}

// A derived list whose own members share the contract's names: the contract still reaches the
// base's hooked operations.
class OwnNames : public Recorder {
 public:
  // Calls that reached this class's own members, as opposed to the hooked operations of the base.
  std::vector<std::string> own;
  void Add(ObjectRef value) { own.push_back("Add(" + Text(value) + ")"); }
  void Remove(const ObjectRef& value) { own.push_back("Remove(" + Text(value) + ")"); }
  bool Contains(const ObjectRef&) const { return true; }
  std::int32_t IndexOf(const ObjectRef&) const { return 42; }
};

// The direct Add goes to OwnNames and stores nothing in the list, so the contract's first Add
// returns 0 and does not find "own". If the contract ended in the derived members, `own` would
// hold more than one entry and IndexOf would give 42.
TEST(CollectionBaseContract, IsReachedWhateverMembersADerivedClassDeclares) {
  OwnNames list;
  list.Add(Box(u"own"));
  IList& contract = list.List();
  EXPECT_EQ(contract.Add(Box(u"x")), 0);
  EXPECT_EQ(contract.IndexOf(Box(u"x")), 0);
  EXPECT_FALSE(contract.Contains(Box(u"own")));
  contract.Remove(Box(u"x"));
  EXPECT_EQ(contract.Count(), 0);
  EXPECT_THAT(list.own, ElementsAre("Add(own)"));
  EXPECT_EQ(list.IndexOf(nullptr), 42);
}

// A list whose hook named `hook` calls back into the list once, with `reenter`, and then
// raises an error when `failAfter` is set.
class Reentrant : public CollectionBase {
 public:
  std::string hook;
  // Must be set before a hook is named in `hook`, since Run calls it without checking that it is
  // there.
  std::function<void(Reentrant&)> reenter;
  bool failAfter = false;

  using CollectionBase::List;
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (const auto& item : InnerList())
      items.push_back(Text(item));
    return items;
  }

 protected:
  // Does not call the base, so a Reentrant list takes null items.
  void OnValidate(const ObjectRef&) override { Run("OnValidate"); }
  void OnInsert(std::int32_t, const ObjectRef&) override { Run("OnInsert"); }
  void OnInsertComplete(std::int32_t, const ObjectRef&) override { Run("OnInsertComplete"); }
  void OnRemove(std::int32_t, const ObjectRef&) override { Run("OnRemove"); }
  void OnRemoveComplete(std::int32_t, const ObjectRef&) override { Run("OnRemoveComplete"); }
  void OnSet(std::int32_t, const ObjectRef&, const ObjectRef&) override { Run("OnSet"); }
  void OnSetComplete(std::int32_t, const ObjectRef&, const ObjectRef&) override {
    Run("OnSetComplete");
  }
  void OnClear() override { Run("OnClear"); }
  void OnClearComplete() override { Run("OnClearComplete"); }

 private:
  // Compares whole names, so an empty `hook`, or a name that no hook has, turns the callback off.
  // The callback comes first and the error after it, which lets a test ask what becomes of a
  // nested change when its hook then fails.
  void Run(const char* name) {
    if (hook != name)
      return;
    hook.clear();  // once: the change made here runs the hooks too
    reenter(*this);
    if (failAfter)
      throw NotSupportedException(u"hook failed");
  }
};

using Items = std::vector<std::string>;

// Every changing operation, each hook it runs, and a change made from that hook: a hook that
// runs before the change makes the operation fail with InvalidOperationException and make no
// change of its own; a completion hook's change simply follows the operation's.
TEST(CollectionBaseReentry, AChangeFromAHookIsNeverOverwrittenOrReadThrough) {
  struct Operation {
    const char* name;
    std::vector<const char*> hooks;  // the hooks before the change, then the completion hook
    std::function<void(Reentrant&)> run;
    // The same change made to a plain vector of texts, from which the expected result is worked
    // out.
    std::function<void(Items&)> model;
  };
  const Operation operations[] = {
      {"Add",
       {"OnValidate", "OnInsert", "OnInsertComplete"},
       [](Reentrant& l) { l.List().Add(Box(u"d")); },
       [](Items& i) { i.push_back("d"); }},
      {"Insert(1)",
       {"OnValidate", "OnInsert", "OnInsertComplete"},
       [](Reentrant& l) { l.List().Insert(1, Box(u"d")); },
       [](Items& i) { i.insert(i.begin() + 1, "d"); }},
      {"SetItem(2)",
       {"OnValidate", "OnSet", "OnSetComplete"},
       [](Reentrant& l) { l.List().SetItem(2, Box(u"d")); },
       [](Items& i) { i[2] = "d"; }},
      {"Remove(c)",
       {"OnValidate", "OnRemove", "OnRemoveComplete"},
       [](Reentrant& l) { l.List().Remove(Box(u"c")); },
       [](Items& i) { i.erase(i.begin() + 2); }},
      {"RemoveAt(2)",
       {"OnValidate", "OnRemove", "OnRemoveComplete"},
       [](Reentrant& l) { l.RemoveAt(2); },
       [](Items& i) { i.erase(i.begin() + 2); }},
      {"IList::RemoveAt(2)",
       {"OnValidate", "OnRemove", "OnRemoveComplete"},
       [](Reentrant& l) { l.List().RemoveAt(2); },
       [](Items& i) { i.erase(i.begin() + 2); }},
      {"Clear",
       {"OnClear", "OnClearComplete"},
       [](Reentrant& l) { l.Clear(); },
       [](Items& i) { i.clear(); }},
  };
  struct Reentry {
    const char* name;
    std::function<void(Reentrant&)> run;
    std::function<void(Items&)> model;
  };
  const Reentry reentries[] = {
      {"Clear", [](Reentrant& l) { l.Clear(); }, [](Items& i) { i.clear(); }},
      {"Add", [](Reentrant& l) { l.List().Add(Box(u"x")); }, [](Items& i) { i.push_back("x"); }},
      {"RemoveAt(0)",
       [](Reentrant& l) {
         // The operation may have emptied the list already, as when OnClearComplete calls back;
         // RemoveAt(0) would then raise an error of its own and hide the result under test. The
         // model has the same guard.
         if (l.Count() > 0)
           l.RemoveAt(0);
       },
       [](Items& i) {
         if (!i.empty())
           i.erase(i.begin());
       }},
  };
  // Six operations with three hooks and one with two make 20 pairs; with three reentries, each
  // with and without a failure, that is 120 runs.
  for (const auto& operation : operations) {
    for (std::size_t h = 0; h < operation.hooks.size(); ++h) {
      // The last hook named for an operation is the one that runs after its change.
      const bool completion = h + 1 == operation.hooks.size();
      for (const auto& reentry : reentries) {
        for (const bool failAfter : {false, true}) {
          const std::string name = std::string(operation.name) + ", " + operation.hooks[h] +
                                   " calls " + reentry.name + (failAfter ? " and fails" : "");
          // A new list for each run, so no items or armed hook carry over.
          Reentrant list;
          for (const char16_t* text : {u"a", u"b", u"c"})
            list.List().Add(Box(text));
          // Armed after the list is filled, as the three appends run hooks too and would use up
          // the single callback.
          list.hook = operation.hooks[h];
          list.reenter = reentry.run;
          list.failAfter = failAfter;
          // Insert(1) with RemoveAt(0) called from OnInsertComplete gives a,d,b,c and then d,b,c.
          // Called from OnInsert, the insertion itself must not happen, which leaves b,c.
          Items expected = {"a", "b", "c"};
          if (completion)
            operation.model(expected);
          reentry.model(expected);
          if (failAfter) {
            // The hook's own error goes on; a change made before it is not undone, since the
            // list is no longer the one it left.
            EXPECT_THROW(operation.run(list), NotSupportedException) << name;
          } else if (completion) {
            EXPECT_NO_THROW(operation.run(list)) << name;
          } else {
            EXPECT_THROW(operation.run(list), InvalidOperationException) << name;
          }
          EXPECT_EQ(list.Items(), expected) << name;
          // Run empties `hook` when it fires, so a name still there shows that the operation never
          // called that hook and the run proved nothing.
          EXPECT_TRUE(list.hook.empty()) << name << ": the hook did not run";
        }
      }
    }
  }
}

// An item whose Equals runs `during` before it compares, as some items' Equals may.
class Calling final : public Object {
 public:
  // `during` may be null, which gives an empty function that Equals skips.
  Calling(int id, std::function<void()> during) : _id(id), _during(std::move(during)) {}
  // The callback runs before `other` is looked at, so a list changed by it may already have let go
  // of the item being compared. An object of another type is unequal.
  bool Equals(const Object& other) const override {
    if (_during)
      _during();
    const auto* that = dynamic_cast<const Calling*>(&other);
    return that != nullptr && that->_id == _id;
  }
  std::u16string ToString() const override { return u"c" + FromUtf8(std::to_string(_id)); }

 private:
  int _id;
  std::function<void()> _during;
};

TEST(CollectionBaseReentry, AnEqualsThatChangesTheListEndsTheSearch) {
  Reentrant list;
  // No hook has this name, so the unset `reenter` is not called.
  list.hook = "none";
  for (int id : {1, 2, 3})
    list.List().Add(std::make_shared<Calling>(id, nullptr));
  bool once = true;
  const auto probe = std::make_shared<Calling>(3, [&] {
    // Clears the list on the first comparison alone; later ones find `once` false and just
    // compare.
    if (std::exchange(once, false))
      list.Clear();
  });
  // The comparison with item 1 empties the list, so the search must stop with an error: going on
  // to items 2 and 3 would read what is no longer there.
  EXPECT_THROW(list.List().IndexOf(probe), InvalidOperationException);
  EXPECT_THAT(list.Items(), IsEmpty());
  // Arms the probe again, this time for the search inside Remove.
  once = true;
  list.List().Add(std::make_shared<Calling>(3, nullptr));
  EXPECT_THROW(list.List().Remove(probe), InvalidOperationException);
  EXPECT_THAT(list.Items(), IsEmpty());
  // Without a change the search goes on and finds the item.
  list.List().Add(std::make_shared<Calling>(3, nullptr));
  // `once` is false by now, so this comparison leaves the list alone.
  EXPECT_EQ(list.List().IndexOf(probe), 0);
  list.List().Remove(probe);
  EXPECT_THAT(list.Items(), IsEmpty());
}

// The search compares boxed values without calling them; it must answer as their Equals does.
TEST(CollectionBaseSearch, FindsWhatEqualsFindsAmongMixedItems) {
  Reentrant list;
  list.hook = "none";
  const ObjectRef same = Box(7);
  // Values that look alike in different types, most of them some form of 7, so a search that
  // compared contents without the type would stop too early: the int 7 first occurs at 4, behind a
  // 64-bit 7, the text "7" and 7.0.
  const ObjectRef items[] = {nullptr,
                             Box(std::int64_t{7}),
                             Box(u"7"),
                             Box(7.0),
                             same,
                             Box(7),
                             Box(std::nan("")),
                             Box(-0.0),
                             Box(u'7'),
                             Box(true),
                             Box(std::uint8_t{7})};
  for (const auto& item : items)
    list.List().Add(item);
  // Includes cases where a shortcut could differ from Equals: 0.0 against the stored -0.0, a
  // second NaN, values that are absent, null, and an object that is not a boxed value.
  const ObjectRef probes[] = {same,
                              Box(7),
                              Box(std::int64_t{7}),
                              Box(7.0),
                              Box(0.0),
                              Box(std::nan("")),
                              Box(u"7"),
                              Box(u'7'),
                              Box(true),
                              Box(false),
                              Box(std::uint8_t{7}),
                              Box(8),
                              nullptr,
                              std::make_shared<Calling>(7, nullptr)};
  for (const auto& probe : probes) {
    // The reference answer is a plain scan with Equals that ends at the first match; -1 remains
    // when nothing matches, as IndexOf returns for an item not held.
    std::int32_t expected = -1;
    for (std::size_t i = 0; i < std::size(items) && expected < 0; ++i) {
      if (Equals(probe, items[i]))
        expected = static_cast<std::int32_t>(i);
    }
    EXPECT_EQ(list.List().IndexOf(probe), expected) << Text(probe);
  }
  // The first equal item, not the identical one further on.
  EXPECT_EQ(list.List().IndexOf(items[5]), 4);
}

}  // namespace
}  // namespace brackenmoor::platform
