#include "brackenmoor/common/ordered_set.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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
using platform::IList;
using platform::SpanEnumerable;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An item that counts the equality checks made on it, to tell a lookup from a search.
class Probe final : public platform::Object {
 public:
  explicit Probe(int id, int* comparisons) : _id(id), _comparisons(comparisons) {}
  bool Equals(const Object& other) const override {
    ++*_comparisons;
    const auto* probe = dynamic_cast<const Probe*>(&other);
    return probe != nullptr && probe->_id == _id;
  }
  std::size_t GetHashCode() const override { return static_cast<std::size_t>(_id); }
  std::u16string ToString() const override {
    return u"p" + platform::FromUtf8(std::to_string(_id));
  }

 private:
  int _id;
  int* _comparisons;
};

// Exposes the protected members, and can key texts by their first letter.
class TestSet : public OrderedSet {
 public:
  bool byFirstLetter = false;
  bool nullKeys = false;
  std::vector<std::string>* keyLog = nullptr;

  using OrderedSet::NullKey;
  ObjectRef KeyOf(const ObjectRef& item) const { return GetKey(item); }

 protected:
  ObjectRef GetKey(const ObjectRef& item) const override {
    if (keyLog)
      keyLog->push_back("GetKey " + Text(item));
    if (nullKeys)
      return nullptr;
    if (byFirstLetter && item)
      return Box(item->ToString().substr(0, 1));
    return OrderedSet::GetKey(item);
  }
};

class OrderedSetTest : public ::testing::Test {
 protected:
  std::vector<std::string> Shown() const { return Texts(set.GetItems()); }
  void Fill(std::initializer_list<const char16_t*> texts) {
    for (const auto& item : Items(texts))
      set.Add(item);
    recorder.Take();
  }

  TestSet set;
  IList& contract = set;
  ListChangedRecorder recorder{set};
};

TEST_F(OrderedSetTest, AddKeepsTheFirstOfEqualItemsAndIgnoresTheRestSilently) {
  set.Add(Box(u"a"));
  set.Add(Box(u"b"));
  set.Add(Box(u"a"));
  EXPECT_THAT(Shown(), ElementsAre("a", "b"));
  EXPECT_THAT(recorder.Take(), ElementsAre("ItemAdded 0", "ItemAdded 1"));
  set.AddItems(SpanEnumerable(Items({u"c", u"b", u"d", u"c"})));
  EXPECT_THAT(Shown(), ElementsAre("a", "b", "c", "d"));
  EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0"));
  EXPECT_EQ(Text(set.Item(2)), "c");
  EXPECT_THROW(set.Item(4), platform::ArgumentOutOfRangeException);
}

TEST_F(OrderedSetTest, ANullItemIsHeldOnceUnderTheNullKey) {
  EXPECT_EQ(set.IndexOf(nullptr), -1);
  EXPECT_FALSE(set.Contains(nullptr));
  Fill({u"a"});
  set.Add(nullptr);
  set.Add(nullptr);
  EXPECT_THAT(Shown(), ElementsAre("a", "null"));
  EXPECT_TRUE(set.Contains(nullptr));
  EXPECT_EQ(set.IndexOf(nullptr), 1);
  set.Remove(nullptr);
  EXPECT_FALSE(set.Contains(nullptr));
  EXPECT_THAT(recorder.Take(), ElementsAre("ItemAdded 1", "ItemDeleted 1"));
}

TEST_F(OrderedSetTest, TheNullKeyIsOneObjectEqualOnlyToItself) {
  TestSet other;
  EXPECT_EQ(TestSet::NullKey().get(), other.NullKey().get());
  ASSERT_TRUE(TestSet::NullKey());
  EXPECT_EQ(set.KeyOf(nullptr).get(), TestSet::NullKey().get());
  EXPECT_FALSE(TestSet::NullKey()->Equals(*Box(u"")));
  // An item is its own key.
  const auto a = Box(u"a");
  EXPECT_EQ(set.KeyOf(a).get(), a.get());
  // The sentinel as an item is not the null item.
  set.Add(TestSet::NullKey());
  EXPECT_FALSE(set.Contains(Box(u"")));
  EXPECT_TRUE(set.Contains(nullptr));
}

TEST_F(OrderedSetTest, RemovalDoesNotRenumberAndIndexOfRepairsWhatItMeets) {
  int comparisons = 0;
  auto probe = [&](int id) { return std::make_shared<Probe>(id, &comparisons); };
  for (int id : {0, 1, 2, 3})
    set.Add(probe(id));
  recorder.Take();
  set.Remove(probe(0));
  EXPECT_THAT(recorder.Take(), ElementsAre("ItemDeleted 0"));

  struct Step {
    int id;
    int position;
    bool searches;
  };
  const Step steps[] = {
      {1, 0, true},   // remembered 1, now at 0: repaired by a search
      {1, 0, false},  // repaired: one lookup and one check
      {3, 2, true},   // remembered 3, past the end: a mismatch like any other, no error
      {3, 2, false}, {2, 1, true},
  };
  for (const auto& step : steps) {
    comparisons = 0;
    EXPECT_EQ(set.IndexOf(probe(step.id)), step.position) << step.id;
    // Without a search: the one equality check of the lookup, which found the stored item
    // that the remembered position holds.
    EXPECT_EQ(comparisons > 1, step.searches) << step.id << ": " << comparisons << " comparisons";
  }
  set.Add(probe(4));  // remembers its true position, 3
  comparisons = 0;
  EXPECT_EQ(set.IndexOf(probe(4)), 3);
  EXPECT_EQ(comparisons, 1);
}

TEST_F(OrderedSetTest, MembershipNeverSearchesTheList) {
  int comparisons = 0;
  for (int id = 0; id < 50; ++id)
    set.Add(std::make_shared<Probe>(id, &comparisons));
  comparisons = 0;
  EXPECT_TRUE(set.Contains(std::make_shared<Probe>(42, &comparisons)));
  set.Add(std::make_shared<Probe>(7, &comparisons));  // duplicate
  EXPECT_FALSE(set.Contains(std::make_shared<Probe>(99, &comparisons)));
  set.Remove(std::make_shared<Probe>(99, &comparisons));
  EXPECT_LE(comparisons, 3);
}

TEST_F(OrderedSetTest, SubscribersSeeTheKeyIndexAlreadyUpdated) {
  Fill({u"a", u"b"});
  std::vector<std::string> seen;
  recorder.during = [&](const ListChangedEventArgs& e) {
    seen.push_back(Describe(e) + " contains c:" + (set.Contains(Box(u"c")) ? "yes" : "no") +
                   " at " + std::to_string(set.IndexOf(Box(u"c"))) +
                   " count:" + std::to_string(set.Count()));
  };
  set.Add(Box(u"c"));
  set.Remove(Box(u"c"));
  set.Add(Box(u"c"));
  set.Clear();
  EXPECT_THAT(seen, ElementsAre("ItemAdded 2 contains c:yes at 2 count:3",
                                "ItemDeleted 2 contains c:no at -1 count:2",
                                "ItemAdded 2 contains c:yes at 2 count:3",
                                "Reset 0 contains c:no at -1 count:0"));
}

TEST_F(OrderedSetTest, ClearEmptiesListAndIndexSoEveryItemCanBeAddedAgain) {
  Fill({u"a", u"b"});
  set.Clear();
  EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0"));
  EXPECT_FALSE(set.Contains(Box(u"a")));
  set.Add(Box(u"b"));
  set.Add(Box(u"a"));
  EXPECT_THAT(Shown(), ElementsAre("b", "a"));
  EXPECT_EQ(set.IndexOf(Box(u"a")), 1);
}

TEST_F(OrderedSetTest, BatchesDeliverExactlyOneReset) {
  struct Case {
    const char* name;
    std::function<void(OrderedSet&)> run;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"AddItems of nothing", [](OrderedSet& s) { s.AddItems(SpanEnumerable({})); }, {"x", "y"}},
      {"AddItems of items present",
       [](OrderedSet& s) {
         s.AddItems(SpanEnumerable(Items({u"y", u"x"})));
       },
       {"x", "y"}},
      {"RemoveItems",
       [](OrderedSet& s) {
         s.RemoveItems(SpanEnumerable(Items({u"x", u"q"})));
       },
       {"y"}},
      {"SetItems",
       [](OrderedSet& s) {
         s.SetItems(SpanEnumerable(Items({u"b", nullptr, u"b"})));
       },
       {"b", "null"}},
      {"SetItems given the set itself", [](OrderedSet& s) { s.SetItems(s); }, {}},
      {"Set", [](OrderedSet& s) { s.Set(Box(u"y")); }, {"y"}},
      {"Set(null) holds the null item", [](OrderedSet& s) { s.Set(nullptr); }, {"null"}},
  };
  for (const auto& c : cases) {
    OrderedSet fresh;
    fresh.Add(Box(u"x"));
    fresh.Add(Box(u"y"));
    ListChangedRecorder watcher(fresh);
    c.run(fresh);
    EXPECT_EQ(Texts(fresh.GetItems()), c.after) << c.name;
    EXPECT_THAT(watcher.Take(), ElementsAre("Reset 0")) << c.name;
    // List and index agree afterwards.
    for (const auto& item : fresh.GetItems()) {
      EXPECT_TRUE(fresh.Contains(item)) << c.name;
      EXPECT_EQ(fresh.Item(fresh.IndexOf(item)), item) << c.name;
    }
  }
}

TEST_F(OrderedSetTest, InsideACallersSuspensionBatchesWaitForTheCallersResume) {
  set.SuspendChangeNotification();
  set.AddItems(SpanEnumerable(Items({u"a", u"a"})));
  set.Set(nullptr);
  EXPECT_THAT(recorder.Take(), IsEmpty());
  set.ResumeChangeNotification();
  EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0"));
}

TEST_F(OrderedSetTest, ABatchWalksItsSequenceOnceAndCleansUpBeforeTheReset) {
  Fill({u"x"});
  std::vector<std::string> log;
  ListChangedRecorder watcher(set, &log);
  set.keyLog = &log;
  set.SetItems(LoggedSequence(Items({u"a", u"a"}), log));
  EXPECT_THAT(log, ElementsAre("GetEnumerator", "MoveNext", "GetKey a", "MoveNext", "GetKey a",
                               "MoveNext", "Dispose", "Reset 0"));
}

TEST_F(OrderedSetTest, AFailedBatchEndsItsSuspensionAndPassesItsErrorOn) {
  Fill({u"x"});
  std::vector<std::string> log;
  ListChangedRecorder watcher(set, &log);
  EXPECT_THROW(set.AddItems(LoggedSequence(Items({u"a", u"b"}), log, 1)), TestError);
  EXPECT_THAT(Shown(), ElementsAre("x", "a"));
  EXPECT_THAT(log, ElementsAre("GetEnumerator", "MoveNext", "MoveNext", "Dispose", "Reset 0"));
  log.clear();
  set.Add(Box(u"c"));
  EXPECT_THAT(log, ElementsAre("ItemAdded 2"));
}

TEST_F(OrderedSetTest, AFailedAppendWithdrawsItsKeyAgain) {
  Fill({u"a"});
  recorder.during = [](const ListChangedEventArgs& e) {
    if (e.ListChangedType() == ListChangedType::ItemAdded)
      throw TestError("subscriber failed");
  };
  EXPECT_THROW(set.Add(Box(u"b")), TestError);
  EXPECT_THAT(Shown(), ElementsAre("a"));  // the list base undid the append
  EXPECT_FALSE(set.Contains(Box(u"b")));
  EXPECT_EQ(set.IndexOf(Box(u"b")), -1);
  recorder.during = nullptr;
  set.Add(Box(u"b"));
  EXPECT_THAT(Shown(), ElementsAre("a", "b"));
  EXPECT_EQ(set.IndexOf(Box(u"b")), 1);
}

TEST_F(OrderedSetTest, AFailedRemovalEntersItsKeyAgain) {
  const struct {
    const char* name;
    std::function<void()> remove;
  } removals[] = {
      {"Remove", [&] { set.Remove(Box(u"b")); }},
      {"RemoveAt", [&] { set.RemoveAt(1); }},
  };
  for (const auto& removal : removals) {
    SCOPED_TRACE(removal.name);
    set.SetItems(SpanEnumerable(Items({u"a", u"b", u"c"})));
    recorder.during = [](const ListChangedEventArgs& e) {
      if (e.ListChangedType() == ListChangedType::ItemDeleted)
        throw TestError("subscriber failed");
    };
    EXPECT_THROW(removal.remove(), TestError);
    EXPECT_THAT(Shown(), ElementsAre("a", "b", "c"));  // the list base put it back
    EXPECT_TRUE(set.Contains(Box(u"b")));
    EXPECT_EQ(set.IndexOf(Box(u"b")), 1);
    set.Add(Box(u"b"));
    EXPECT_THAT(Shown(), ElementsAre("a", "b", "c"));
    recorder.during = nullptr;
    removal.remove();
    EXPECT_THAT(Shown(), ElementsAre("a", "c"));
    EXPECT_FALSE(set.Contains(Box(u"b")));
    recorder.Take();
  }
}

TEST_F(OrderedSetTest, ANullKeyFromADerivedGetKeyIsRefusedAndChangesNothing) {
  Fill({u"a"});
  set.nullKeys = true;
  const std::function<void()> calls[] = {
      [&] { set.Add(Box(u"b")); },      [&] { set.Remove(Box(u"a")); },
      [&] { set.Contains(Box(u"a")); }, [&] { set.IndexOf(Box(u"a")); },
      [&] { set.RemoveAt(0); },
  };
  for (const auto& call : calls)
    EXPECT_THROW(call(), platform::InvalidOperationException);
  set.nullKeys = false;
  EXPECT_THAT(Shown(), ElementsAre("a"));
  EXPECT_TRUE(set.Contains(Box(u"a")));
  EXPECT_THAT(recorder.Take(), IsEmpty());
}

TEST_F(OrderedSetTest, ADerivedKeyDecidesSamenessEverywhere) {
  set.byFirstLetter = true;
  set.AddItems(SpanEnumerable(Items({u"apple", u"avocado", u"banana"})));
  EXPECT_THAT(Shown(), ElementsAre("apple", "banana"));
  EXPECT_TRUE(set.Contains(Box(u"avocado")));  // shares apple's key
  // IndexOf finds no item equal to avocado and stores -1 for the shared key...
  EXPECT_EQ(set.IndexOf(Box(u"avocado")), -1);
  // ...and apple is found again by a search that repairs the entry.
  EXPECT_EQ(set.IndexOf(Box(u"apple")), 0);
  set.Remove(Box(u"blueberry"));  // removes the key b, but no item equals blueberry
  EXPECT_THAT(Shown(), ElementsAre("apple", "banana"));
  EXPECT_FALSE(set.Contains(Box(u"banana")));
  set.RemoveItems(SpanEnumerable(Items({u"apple"})));
  EXPECT_THAT(Shown(), ElementsAre("banana"));
  // RemoveAt derives the key of the item it removes, and withdraws it; banana, whose key went
  // above, goes alone.
  set.AddItems(SpanEnumerable(Items({u"cherry", u"date"})));
  set.RemoveAt(1);
  EXPECT_THAT(Shown(), ElementsAre("banana", "date"));
  EXPECT_FALSE(set.Contains(Box(u"coconut")));
  EXPECT_TRUE(set.Contains(Box(u"dill")));
  set.RemoveAt(0);
  EXPECT_THAT(Shown(), ElementsAre("date"));
  EXPECT_TRUE(set.Contains(Box(u"dill")));
  EXPECT_EQ(set.IndexOf(Box(u"date")), 0);
}

// The set's own RemoveAt keeps the key index, as Remove does; the list contract's bypasses it.
TEST_F(OrderedSetTest, RemoveAtOnTheSetWithdrawsTheKeyOfTheItemItRemoves) {
  Fill({u"a", u"b", u"c", u"d"});
  std::vector<std::string> seen;
  recorder.during = [&](const ListChangedEventArgs& e) {
    seen.push_back(Describe(e) + " contains b:" + (set.Contains(Box(u"b")) ? "yes" : "no") +
                   " count:" + std::to_string(set.Count()));
  };
  set.RemoveAt(1);
  EXPECT_THAT(Shown(), ElementsAre("a", "c", "d"));
  EXPECT_THAT(seen, ElementsAre("ItemDeleted 1 contains b:no count:3"));
  EXPECT_FALSE(set.Contains(Box(u"b")));
  EXPECT_EQ(set.IndexOf(Box(u"b")), -1);
  set.Add(Box(u"b"));  // not ignored: the key went with its item
  EXPECT_THAT(Shown(), ElementsAre("a", "c", "d", "b"));
  EXPECT_EQ(set.IndexOf(Box(u"b")), 3);
  // Positions left too high by the removal: d remembers 3 and is found at 2.
  set.RemoveAt(2);
  EXPECT_THAT(Shown(), ElementsAre("a", "c", "b"));
  EXPECT_FALSE(set.Contains(Box(u"d")));
  EXPECT_EQ(set.IndexOf(Box(u"b")), 2);
  recorder.during = nullptr;
  EXPECT_THAT(recorder.Take(), ElementsAre("ItemDeleted 1", "ItemAdded 3", "ItemDeleted 2"));
  // A bad position changes nothing and asks for no key.
  std::vector<std::string> keys;
  set.keyLog = &keys;
  EXPECT_THROW(set.RemoveAt(3), platform::ArgumentOutOfRangeException);
  EXPECT_THROW(set.RemoveAt(-1), platform::ArgumentOutOfRangeException);
  EXPECT_THAT(keys, IsEmpty());
  EXPECT_THAT(Shown(), ElementsAre("a", "c", "b"));
  // Through the list contract the key stays, as for every change made that way.
  contract.RemoveAt(0);
  EXPECT_TRUE(set.Contains(Box(u"a")));
  EXPECT_THAT(recorder.Take(), ElementsAre("ItemDeleted 0"));
}

// The key of the item at a position is the item's when IndexOf of the item gives that position.
// After changes through the list contract it may not be: an item put in that way has no key, and
// of equal copies IndexOf finds the one at the remembered position, or else the first.
TEST_F(OrderedSetTest, RemoveAtWithdrawsAKeyOnlyWhereIndexOfFindsItsItem) {
  struct Case {
    const char* name;
    std::function<void()> diverge;
    std::int32_t index;
    std::vector<std::string> after;
    bool keyOfRemovedStays;
  };
  const Case cases[] = {
      {"an item added without a key goes alone",
       [&] { contract.Add(Box(u"x")); },
       3,
       {"a", "b", "c"},
       false},
      {"a copy after the keyed item goes alone",
       [&] { contract.Add(Box(u"b")); },
       3,
       {"a", "b", "c"},
       true},
      {"the keyed item goes alone when a copy is at its remembered position",
       [&] {
         contract.RemoveAt(0);  // b, c, remembered at 1 and 2
         contract.Insert(1, Box(u"b"));
       },
       0,
       {"b", "c"},
       true},
      {"the keyed item behind a copy that IndexOf finds first goes alone",
       [&] { contract.Insert(0, Box(u"b")); },
       2,
       {"b", "a", "c"},
       true},
      {"the copy that IndexOf finds takes the key with it",
       [&] { contract.Insert(0, Box(u"b")); },
       0,
       {"a", "b", "c"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set.SetItems(SpanEnumerable(Items({u"a", u"b", u"c"})));
    c.diverge();
    const ObjectRef removed = set[static_cast<std::size_t>(c.index)];
    set.RemoveAt(c.index);
    EXPECT_EQ(Shown(), c.after);
    EXPECT_EQ(set.Contains(removed), c.keyOfRemovedStays);
    if (c.keyOfRemovedStays) {
      // The key stays with an equal item still held, where IndexOf finds it.
      const std::int32_t at = set.IndexOf(removed);
      ASSERT_GE(at, 0);
      EXPECT_TRUE(set[static_cast<std::size_t>(at)]->Equals(*removed));
    }
    // Every item that IndexOf finds is where it says.
    for (const auto& item : set.GetItems()) {
      const std::int32_t at = set.IndexOf(item);
      if (at >= 0) {
        EXPECT_TRUE(set[static_cast<std::size_t>(at)]->Equals(*item));
      }
    }
    recorder.Take();
  }
}

// Changes through the list contract are notified but bypass the key index.
TEST_F(OrderedSetTest, ChangesThroughTheListContractBypassTheKeyIndex) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"removal by position leaves the key entered", [&] { contract.RemoveAt(1); },
       [&] {
         EXPECT_TRUE(set.Contains(Box(u"b")));
         set.Add(Box(u"b"));  // ignored
         EXPECT_THAT(Shown(), ElementsAre("a", "c"));
         EXPECT_EQ(set.IndexOf(Box(u"b")), -1);
         set.Remove(Box(u"b"));  // withdraws the key; the list holds no b
         EXPECT_FALSE(set.Contains(Box(u"b")));
         EXPECT_THAT(recorder.Take(), ElementsAre("ItemDeleted 1"));
       }},
      {"removal by item leaves the key entered", [&] { contract.Remove(Box(u"a")); },
       [&] {
         EXPECT_TRUE(set.Contains(Box(u"a")));
         EXPECT_EQ(set.IndexOf(Box(u"a")), -1);
         EXPECT_EQ(set.IndexOf(Box(u"c")), 1);  // repaired
       }},
      {"an added item has no key", [&] { contract.Add(Box(u"d")); },
       [&] {
         EXPECT_FALSE(set.Contains(Box(u"d")));
         EXPECT_EQ(set.IndexOf(Box(u"d")), -1);
         set.Add(Box(u"d"));  // a second copy
         EXPECT_THAT(Shown(), ElementsAre("a", "b", "c", "d", "d"));
         EXPECT_EQ(set.IndexOf(Box(u"d")), 4);
       }},
      {"an inserted copy is unknown to the index", [&] { contract.Insert(0, Box(u"c")); },
       [&] {
         EXPECT_THAT(Shown(), ElementsAre("c", "a", "b", "c"));
         EXPECT_EQ(set.IndexOf(Box(u"a")), 1);  // remembered 0, one too low: repaired
         EXPECT_EQ(set.IndexOf(Box(u"c")),
                   0);  // remembered 2 holds b now: the search finds the copy
       }},
      {"a replacement keeps the old key and gives the new item none",
       [&] { contract.SetItem(1, Box(u"x")); },
       [&] {
         EXPECT_TRUE(set.Contains(Box(u"b")));
         EXPECT_FALSE(set.Contains(Box(u"x")));
         EXPECT_EQ(set.IndexOf(Box(u"b")), -1);
         set.Add(Box(u"x"));
         EXPECT_THAT(Shown(), ElementsAre("a", "x", "c", "x"));
       }},
      {"a clear through the contract empties the index too", [&] { contract.Clear(); },
       [&] {
         EXPECT_FALSE(set.Contains(Box(u"a")));
         set.Add(Box(u"a"));
         EXPECT_THAT(Shown(), ElementsAre("a"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set.SetItems(SpanEnumerable(Items({u"a", u"b", u"c"})));
    recorder.Take();
    c.change();
    c.check();
    // SetItems brings list and index together again.
    set.SetItems(SpanEnumerable(Items({u"b", u"a"})));
    EXPECT_THAT(Shown(), ElementsAre("b", "a"));
    EXPECT_FALSE(set.Contains(Box(u"c")));
    EXPECT_EQ(set.IndexOf(Box(u"a")), 1);
    recorder.Take();
  }
}

// While the list of a set of exactly this class holds only the set's own changes, a stale
// position of a boxed item is repaired by finding the stored item itself. Once anything else has
// changed the list, an equal copy may stand before it, and IndexOf must find that copy as the
// list's search does: whether the change came between the set's operations or from a subscriber
// during one.
TEST(OrderedSetRepairTest, AnEqualCopyPutInByOthersIsFoundBeforeTheStoredItem) {
  struct Case {
    const char* name;
    bool fromSubscriber;
  };
  const Case cases[] = {
      {"between operations", false},
      {"from a subscriber", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderedSet set{Items({u"p", u"q", u"r", u"c", u"y"})};  // c remembered at 3
    IList& contract = set;
    std::optional<ListChangedRecorder> recorder;
    if (c.fromSubscriber) {
      // The set takes its keys at the insertion, with the positions they have then (c at 1),
      // which the insertion leaves too low.
      recorder.emplace(set);
      set.Remove(Box(u"p"));
      recorder->during = [&](const ListChangedEventArgs&) {
        recorder->during = nullptr;
        contract.Insert(0, Box(u"c"));
      };
      set.Remove(Box(u"q"));  // ItemDeleted, then the copy goes in; c now at 2
    } else {
      set.Remove(Box(u"p"));
      set.Remove(Box(u"q"));
      contract.Insert(0, Box(u"c"));
    }
    ASSERT_THAT(Texts(set.GetItems()), ElementsAre("c", "r", "c", "y"));
    EXPECT_EQ(set.IndexOf(Box(u"c")), 0);  // position 3 holds y: the list's first c
    // Clear brings list and index together again, and with them the shorter repair.
    set.SetItems(Items({u"p", u"q", u"c"}));
    set.Remove(Box(u"p"));
    set.Remove(Box(u"q"));
    EXPECT_EQ(set.IndexOf(Box(u"c")), 0);
    EXPECT_EQ(set.IndexOf(set[0]), 0);
  }
}

// A set whose changes call no one takes a shorter way for boxed items (no scope, a plain erase
// at the remembered position); a subscriber sends the same operations the general way. Both must
// end with the same items, identities included, and answer every lookup alike, through stale
// positions, equal but distinct probes and changes made behind the key index.
TEST(OrderedSetPlainTest, BoxedItemsChangeAsInANotifiedSet) {
  auto plain = std::make_shared<OrderedSet>();
  auto notified = std::make_shared<OrderedSet>();
  std::vector<std::string> log;
  ListChangedRecorder recorder(*notified, &log);
  std::vector<ObjectRef> boxes;
  for (int i = 0; i < 12; ++i)
    boxes.push_back(Box(i));
  // Stored boxes and equal copies, drawn from a fixed sequence that revisits each value many
  // times; removals take the last item every other time, where positions stay exact.
  std::uint32_t random = 12345;
  auto next = [&] { return (random = random * 1103515245U + 12345U) >> 16; };
  for (unsigned step = 0; step < 2000; ++step) {
    SCOPED_TRACE(step);
    const std::uint32_t draw = next();
    const unsigned op = draw % 8;
    ObjectRef item = boxes[(draw / 8) % boxes.size()];
    if (op >= 3 && op <= 4 && draw % 3 != 0 && plain->Count() > 0)
      item = (*plain)[plain->size() - 1];
    if (draw % 5 == 0 && item)
      item = Box(platform::Unbox<int>(item));
    // An equal copy of the second item, made once for both sets, which hold the same items.
    const ObjectRef copy = plain->Count() > 2 ? Box(platform::Unbox<int>((*plain)[1])) : nullptr;
    for (OrderedSet* set : {plain.get(), notified.get()}) {
      IList& contract = *set;
      switch (op) {
        case 0:
        case 1:
        case 2:
          set->Add(item);
          break;
        case 3:
        case 4:
          set->Remove(item);
          break;
        case 5:
          // Behind the index: positions go stale, and an equal copy may take an item's place.
          if (copy)
            contract.SetItem(1, copy);
          break;
        case 6:
          if (set->Count() > 3 && draw % 4 == 0)
            contract.RemoveAt(0);
          else if (set->Count() > 0 && draw % 4 == 1)
            set->RemoveAt(static_cast<std::int32_t>((draw / 8) % set->size()));
          break;
        default:
          break;
      }
    }
    if (op == 7) {
      EXPECT_EQ(plain->IndexOf(item), notified->IndexOf(item));
    }
    ASSERT_EQ(plain->Count(), notified->Count());
    for (std::size_t i = 0; i < plain->size(); ++i)
      ASSERT_EQ((*plain)[i], (*notified)[i]) << i;
    for (const ObjectRef& box : boxes)
      ASSERT_EQ(plain->Contains(box), notified->Contains(box));
  }
  EXPECT_FALSE(log.empty());
}

// An item equal to others of its id, with a hash that a scheme derives from the id.
class Hashed final : public platform::Object {
 public:
  Hashed(int id, std::size_t hash) : _id(id), _hash(hash) {}
  bool Equals(const Object& other) const override {
    const auto* that = dynamic_cast<const Hashed*>(&other);
    return that != nullptr && that->_id == _id;
  }
  std::size_t GetHashCode() const override { return _hash; }
  std::u16string ToString() const override { return platform::FromUtf8(std::to_string(_id)); }
  int Id() const { return _id; }

 private:
  int _id;
  std::size_t _hash;
};

TEST(OrderedSetKeyIndexTest, KeysThatShareHashesOrHashBitsAreFoundAndRemovedAsAnyOther) {
  // Random adds, removals and lookups of 300 ids against a plain list of ids, asked with equal
  // but distinct items, under hashes that collide wholly, in their low bits or in their high
  // bits; the index grows, shifts entries back on removal and is cleared on the way.
  const struct {
    const char* name;
    std::size_t (*hash)(int);
  } schemes[] = {
      {"identity", [](int id) { return static_cast<std::size_t>(id); }},
      {"one hash for all", [](int) { return std::size_t{42}; }},
      {"seven hashes", [](int id) { return static_cast<std::size_t>(id % 7); }},
      {"high bits only", [](int id) { return static_cast<std::size_t>(id) << 40; }},
      {"multiples of 2^32", [](int id) { return static_cast<std::size_t>(id % 5) << 32; }},
  };
  for (const auto& scheme : schemes) {
    SCOPED_TRACE(scheme.name);
    OrderedSet set;
    std::vector<int> model;
    std::uint32_t random = 12345;
    const auto next = [&](std::uint32_t bound) {
      random = random * 1103515245u + 12345u;
      return (random >> 8) % bound;
    };
    const auto item = [&](int id) { return std::make_shared<Hashed>(id, scheme.hash(id)); };
    for (int step = 0; step < 6000; ++step) {
      const int id = static_cast<int>(next(300));
      const auto at = std::find(model.begin(), model.end(), id);
      switch (next(step % 2000 == 1999 ? 5 : 4)) {
        case 0:
        case 1:
          set.Add(item(id));
          if (at == model.end())
            model.push_back(id);
          break;
        case 2:
          set.Remove(item(id));
          if (at != model.end())
            model.erase(at);
          break;
        case 3:
          ASSERT_EQ(set.Contains(item(id)), at != model.end()) << id;
          ASSERT_EQ(set.IndexOf(item(id)), at == model.end() ? -1 : at - model.begin()) << id;
          break;
        default:
          set.Clear();
          model.clear();
      }
    }
    std::vector<int> held;
    for (const auto& x : set.GetItems())
      held.push_back(static_cast<const Hashed&>(*x).Id());
    EXPECT_EQ(held, model);
    for (int id = 0; id < 300; ++id) {
      const auto at = std::find(model.begin(), model.end(), id);
      ASSERT_EQ(set.IndexOf(item(id)), at == model.end() ? -1 : at - model.begin()) << id;
    }
  }
}

TEST_F(OrderedSetTest, GetItemsIsASnapshotThatTheCallerOwns) {
  EXPECT_THAT(set.GetItems(), IsEmpty());
  Fill({u"a", u"b"});
  const auto items = set.GetItems();
  set.Remove(Box(u"a"));
  set.Add(Box(u"c"));
  EXPECT_THAT(Texts(items), ElementsAre("a", "b"));
  EXPECT_NE(set.GetItems().data(), set.GetItems().data());
}

// A derived clear hook that calls the base's keeps the notification and the emptied index.
class AuditedSet : public OrderedSet {
 public:
  std::vector<std::string> log;

 protected:
  void OnClearComplete() override {
    log.push_back("before base");
    OrderedSet::OnClearComplete();
    log.push_back(std::string("after base, contains a: ") + (Contains(Box(u"a")) ? "yes" : "no"));
  }
};

// A derived clear hook that fails before it calls the base's.
class FailingClearSet : public OrderedSet {
 protected:
  void OnClearComplete() override { throw TestError("clear hook failed"); }
};

TEST(OrderedSetHookTest, TheSetsOwnClearEmptiesTheIndexWhenADerivedClearHookFails) {
  FailingClearSet set;
  set.AddItems(SpanEnumerable(Items({u"a", u"b"})));
  EXPECT_THROW(set.Clear(), TestError);
  EXPECT_EQ(set.Count(), 0);  // a clear is not undone
  EXPECT_FALSE(set.Contains(Box(u"a")));
  set.Add(Box(u"b"));
  EXPECT_THAT(Texts(set.GetItems()), ElementsAre("b"));
  EXPECT_EQ(set.IndexOf(Box(u"b")), 0);
}

TEST(OrderedSetHookTest, ADerivedClearHookCallsTheBaseToKeepTheReset) {
  AuditedSet set;
  ListChangedRecorder recorder(set, &set.log);
  set.Add(Box(u"a"));
  set.Clear();
  EXPECT_THAT(set.log,
              ElementsAre("ItemAdded 0", "before base", "Reset 0", "after base, contains a: no"));
}

TEST(OrderedSetTypeTest, IsRegisteredOnTheBindingBase) {
  const auto& type = platform::Type::Of<OrderedSet>();
  EXPECT_EQ(type.FullName(), u"brackenmoor::common::OrderedSet");
  EXPECT_EQ(type.BaseType(), &platform::Type::Of<BindingCollectionBase>());
  EXPECT_EQ(type.GetEvent(u"ListChanged")->description,
            BindingCollectionBase::ListChangedDescription);
}

// --- Exact positions: a set of boxes reads its keys from the list -----------------------------

// The set's answers against a plain vector of the same values, after each of many removals at
// scattered places with appends between them: more removals than the set notes before it folds
// them into its index, plainly (no subscriber) and notified, and with one failed removal that
// the list base undoes, noted in the log or made when the log was full and folded.
TEST(OrderedSetExactPositionsTest, PositionsFollowManyRemovalsAppendsAndAnUndoneRemoval) {
  constexpr int kLogged = 1024;  // the removals noted before the set folds them
  const struct {
    const char* name;
    bool subscribed;
    int failingRemoval;  // -1 for none
  } cases[] = {
      {"plain", false, -1},
      {"notified", true, -1},
      {"undone while noted", true, kLogged / 2},
      {"undone when the log is full", true, kLogged},
      {"undone after a fold", true, kLogged + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderedSet set;
    std::vector<int> model;
    for (int value = 0; value < 3000; ++value) {
      set.Add(Box(value));
      model.push_back(value);
    }
    std::optional<ListChangedRecorder> recorder;
    if (c.subscribed)
      recorder.emplace(set);
    int next = 3000;
    std::uint32_t scatter = 1;
    for (int removal = 0; removal < 2 * kLogged + 100; ++removal) {
      SCOPED_TRACE("removal " + std::to_string(removal));
      scatter = scatter * 1103515245u + 12345u;
      const std::size_t at = (scatter >> 8) % model.size();
      const int value = model[at];
      if (removal == c.failingRemoval) {
        // A subscriber fails: the list base puts the item back, and the set enters its key
        // again.
        recorder->during = [](const ListChangedEventArgs& e) {
          if (e.ListChangedType() == ListChangedType::ItemDeleted)
            throw TestError("subscriber failed");
        };
        EXPECT_THROW(set.Remove(Box(value)), TestError);
        recorder->during = nullptr;
        EXPECT_TRUE(set.Contains(Box(value)));
      } else if (removal % 3 == 0) {
        set.RemoveAt(static_cast<std::int32_t>(at));
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
      } else {
        set.Remove(Box(value));
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
      }
      if (removal % 5 == 0) {
        set.Add(Box(next));
        model.push_back(next++);
      }
      ASSERT_EQ(set.Count(), static_cast<std::int32_t>(model.size()));
      for (std::size_t i = removal % 17; i < model.size(); i += 17) {
        ASSERT_EQ(set.IndexOf(Box(model[i])), static_cast<std::int32_t>(i)) << model[i];
        ASSERT_EQ(set.IndexOf(set[i]), static_cast<std::int32_t>(i)) << model[i];
      }
    }
    // No item is lost or doubled: each remaining value is found once, the removed ones not.
    for (int value = 0; value < next; ++value) {
      const bool held = std::find(model.begin(), model.end(), value) != model.end();
      EXPECT_EQ(set.Contains(Box(value)), held) << value;
      set.Add(Box(value));  // ignored when held
    }
    EXPECT_EQ(set.Count(), next);
  }
}

// A box that the list alone holds is read from the list by a lookup; an Equals called on it
// that takes it out of the set, or clears the set, finds it alive until the call returns, and
// the lookup ends with the list base's error. An Equals that changes the list through its
// contract makes the set hold its keys in the middle of the lookup, which goes on.
TEST(OrderedSetExactPositionsTest, AnEqualsThatTakesOutTheKeyItIsComparedWithFindsItAlive) {
  struct Case {
    const char* name;
    std::function<void(OrderedSet&)> during;
    bool fails;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"removes it", [](OrderedSet& s) { s.Remove(Box(5)); }, true, {"4", "6"}},
      {"removes it at its position", [](OrderedSet& s) { s.RemoveAt(1); }, true, {"4", "6"}},
      {"clears the set", [](OrderedSet& s) { s.Clear(); }, true, {}},
      {"inserts through the contract",
       [](OrderedSet& s) { static_cast<IList&>(s).Insert(0, Box(9)); },
       false,
       {"9", "4", "5", "6"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderedSet set;
    for (int value : {4, 5, 6})
      set.Add(Box(value));  // the set holds the only references
    int comparisons = 0;
    std::string seen;
    // Of the same hash as the box 5, and equal to no box.
    class Hostile final : public platform::Object {
     public:
      mutable std::function<void(const Object&)> during;
      bool Equals(const Object& other) const override {
        if (auto once = std::exchange(during, nullptr))
          once(other);
        return false;
      }
      std::size_t GetHashCode() const override { return 5; }
    };
    const auto probe = std::make_shared<Hostile>();
    probe->during = [&](const platform::Object& other) {
      ++comparisons;
      c.during(set);
      seen = platform::ToUtf8(other.ToString());  // the box compared with, still alive
    };
    if (c.fails) {
      EXPECT_THROW(set.Contains(probe), platform::InvalidOperationException);
    } else {
      EXPECT_FALSE(set.Contains(probe));
    }
    EXPECT_EQ(comparisons, 1);
    EXPECT_EQ(seen, "5");
    EXPECT_EQ(Texts(set.GetItems()), c.after);
    // The keys entered are found at their items' places; 9 went in behind the index.
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      const int value = std::stoi(c.after[i]);
      EXPECT_EQ(set.Contains(Box(value)), value != 9) << value;
      EXPECT_EQ(set.IndexOf(Box(value)), value != 9 ? static_cast<std::int32_t>(i) : -1) << value;
    }
    EXPECT_EQ(set.Contains(Box(5)), c.after.size() > 2);
  }
}

// A set of boxes that meets another kind of key holds its keys from then on, keeping those it
// had; so does a set after a change through the list contract, with the positions the keys
// have then.
TEST(OrderedSetExactPositionsTest, ASetHoldsItsKeysOnceAKeyIsNotABoxOrTheContractChangesIt) {
  int comparisons = 0;
  const struct {
    const char* name;
    std::function<void(OrderedSet&)> change;
    std::vector<std::string> after;
  } cases[] = {
      {"a key of a user's class",
       [&](OrderedSet& s) { s.Add(std::make_shared<Probe>(7, &comparisons)); },
       {"a", "c", "d", "p7"}},
      {"an append through the contract",
       [](OrderedSet& s) { static_cast<IList&>(s).Add(Box(u"x")); },
       {"a", "c", "d", "x"}},
      {"a replacement through the contract",
       [](OrderedSet& s) { static_cast<IList&>(s).SetItem(0, Box(u"x")); },
       {"x", "c", "d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderedSet set{Items({u"a", u"b", u"c", u"d"})};
    set.Remove(Box(u"b"));  // noted in the log: c and d one place on
    c.change(set);
    EXPECT_EQ(Texts(set.GetItems()), c.after);
    EXPECT_EQ(set.IndexOf(Box(u"c")), 1);
    EXPECT_EQ(set.IndexOf(Box(u"d")), 2);
    set.Remove(Box(u"c"));
    EXPECT_EQ(set.IndexOf(Box(u"d")), 1);  // remembered 2, repaired
    EXPECT_TRUE(set.Contains(Box(u"a")));  // kept by the set when the list let it go
    EXPECT_FALSE(set.Contains(Box(u"b")));
    set.Clear();  // list and index together again
    set.Add(Box(u"d"));
    EXPECT_EQ(set.IndexOf(Box(u"d")), 0);
  }
}

// A key that adds an item of its own to a set when it goes.
class AddsWhenDestroyed final : public platform::Object {
 public:
  AddsWhenDestroyed(OrderedSet* set, int* comparisons) : _set(set), _comparisons(comparisons) {}
  ~AddsWhenDestroyed() override {
    if (_set != nullptr)
      _set->Add(std::make_shared<Probe>(99, _comparisons));
  }

 private:
  OrderedSet* _set;
  int* _comparisons;
};

// A set of a user's class holds its keys; cleared, it lets go of them and fills again as new,
// also when a key that goes with the clear adds an item meanwhile.
TEST(OrderedSetExactPositionsTest, ASetOfAUsersClassIsClearedAndFilledAgain) {
  int comparisons = 0;
  const auto probe = [&](int id) { return std::make_shared<Probe>(id, &comparisons); };
  OrderedSet set;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 100; ++i)
      set.Add(probe(i));
    set.Add(probe(round));  // present
    ASSERT_EQ(set.Count(), 100);
    for (int i = 0; i < 100; ++i)
      EXPECT_EQ(set.IndexOf(probe(i)), i);
    EXPECT_FALSE(set.Contains(probe(100)));
    if (round == 1)
      set.Add(std::make_shared<AddsWhenDestroyed>(&set, &comparisons));
    set.Clear();
    EXPECT_FALSE(set.Contains(probe(0)));
    if (round == 1) {
      // The item added by the key that went with the clear.
      ASSERT_EQ(set.Count(), 1);
      EXPECT_TRUE(set.Contains(probe(99)));
      EXPECT_EQ(set.IndexOf(probe(99)), 0);
      set.Clear();
    }
    EXPECT_EQ(set.Count(), 0);
  }
}

// While every key is a boxed 32-bit integer, a lookup of one is decided by its tag alone: the
// tags of all such values differ, negative ones and those at the edges included, and a set that
// meets another kind of box compares again.
TEST(OrderedSetExactPositionsTest, BoxedIntegersAreToldApartByTheirTagsAlone) {
  const std::int32_t values[] = {0,          1,           -1,          2,
                                 0x61C88647, -0x61C88647, 0x7FFFFFFF,  -0x7FFFFFFF - 1,
                                 0x1E377A47, 0x61C88646,  -0x61C88648, 0x40000000};
  for (const std::int32_t held : values) {
    OrderedSet set;
    set.Add(Box(held));
    for (const std::int32_t asked : values) {
      EXPECT_EQ(set.Contains(Box(asked)), asked == held) << held << " " << asked;
      EXPECT_EQ(set.IndexOf(Box(asked)), asked == held ? 0 : -1) << held << " " << asked;
    }
  }
  OrderedSet set;
  for (const std::int32_t value : values)
    set.Add(Box(value));
  set.Add(Box(std::int64_t{5}));  // another kind of box, of the same hash as 5
  set.Add(Box(5));
  EXPECT_EQ(set.Count(), static_cast<std::int32_t>(std::size(values)) + 2);
  EXPECT_EQ(set.IndexOf(Box(5)), set.Count() - 1);
  EXPECT_EQ(set.IndexOf(Box(std::int64_t{5})), set.Count() - 2);
  set.Remove(Box(5));
  EXPECT_FALSE(set.Contains(Box(5)));
  EXPECT_TRUE(set.Contains(Box(std::int64_t{5})));
  set.Clear();
  set.Add(Box(7));
  EXPECT_TRUE(set.Contains(Box(7)));
  EXPECT_FALSE(set.Contains(Box(std::int64_t{7})));
}

}  // namespace
}  // namespace brackenmoor::common::testing
