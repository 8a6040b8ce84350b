// Code that the collections call back: hooks that change the list, subscribers and Equals that
// end the collection's life, Equals that fail or change the set. Run under ASan too.
#include <algorithm>
#include <functional>
#include <memory>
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
using platform::IList;
using platform::Object;
using platform::SpanEnumerable;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A list whose OnValidate runs `validate` once.
class ValidatingList : public BindingList {
 public:
  std::function<void()> validate;

 protected:
  void OnValidate(const ObjectRef& value) override {
    if (auto once = std::exchange(validate, nullptr))
      once();
    BindingList::OnValidate(value);
  }
};

TEST(ReentryTest, AnOnValidateThatClearsTheListEndsTheChangeWithoutTouchingTheOldItems) {
  const std::function<void(ValidatingList&)> changes[] = {
      [](ValidatingList& l) { l.RemoveAt(2); },
      [](ValidatingList& l) { static_cast<IList&>(l).RemoveAt(2); },
      [](ValidatingList& l) { static_cast<IList&>(l).SetItem(2, Box(9)); },
      [](ValidatingList& l) { l.Remove(Box(3)); },
      [](ValidatingList& l) { static_cast<IList&>(l).Insert(3, Box(9)); },
      [](ValidatingList& l) { l.Add(Box(9)); },
  };
  for (const auto& change : changes) {
    ValidatingList list;
    list.AddItems(SpanEnumerable({Box(1), Box(2), Box(3)}));
    ListChangedRecorder recorder(list);
    list.validate = [&] { list.Clear(); };
    EXPECT_THROW(change(list), platform::InvalidOperationException);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0"));  // the clear's, and nothing else
  }
}

// --- A collection's last owner dropped by code it calls -------------------------------------

// Runs `change` on a collection whose only owner a subscriber (or an item's Equals) drops
// during the change; the collection must be alive until the change returns, and then go.
template <class Collection>
struct Lifetime {
  const char* name;
  std::function<void(Collection&)> prepare;
  std::function<void(Collection&)> change;
  bool subscriberFails = false;
};

template <class Collection>
void ExpectOwnedCollectionOutlivesTheChange(const Lifetime<Collection>& c) {
  auto owner = std::make_shared<Collection>();
  const std::weak_ptr<Collection> watch = owner;
  c.prepare(*owner);
  std::vector<std::string> seen;
  owner->SubscribeListChanged([&](Object&, const ListChangedEventArgs& e) {
    owner.reset();
    if (c.subscriberFails)
      throw TestError("after dropping");
    seen.push_back(Describe(e));
  });
  owner->SubscribeListChanged([&](Object& sender, const ListChangedEventArgs& e) {
    // The sender is still a whole collection.
    seen.push_back(Describe(e) + " of " +
                   std::to_string(static_cast<BindingCollectionBase&>(sender).Count()));
  });
  Collection& collection = *owner;
  if (c.subscriberFails) {
    EXPECT_THROW(c.change(collection), TestError) << c.name;
  } else {
    c.change(collection);
  }
  EXPECT_EQ(owner, nullptr) << c.name << ": no notification";
  EXPECT_TRUE(watch.expired()) << c.name << ": kept alive after the change";
  // One notification, to both subscribers unless the first failed.
  EXPECT_EQ(seen.size(), c.subscriberFails ? 0u : 2u) << c.name;
}

TEST(LifetimeTest, ABindingListOwnedBySharedPtrOutlivesTheChangeThatDropsItsLastOwner) {
  const auto fill = [](BindingList& l) { l.AddItems(SpanEnumerable({Box(1), Box(2)})); };
  const Lifetime<BindingList> cases[] = {
      {"Add", fill, [](BindingList& l) { l.Add(Box(3)); }},
      {"Add, failing subscriber", fill, [](BindingList& l) { l.Add(Box(3)); }, true},
      {"Remove", fill, [](BindingList& l) { l.Remove(Box(1)); }},
      {"Remove, failing subscriber", fill, [](BindingList& l) { l.Remove(Box(1)); }, true},
      {"RemoveAt", fill, [](BindingList& l) { l.RemoveAt(0); }},
      {"IList::SetItem", fill, [](BindingList& l) { static_cast<IList&>(l).SetItem(1, Box(5)); }},
      {"IList::SetItem, failing subscriber", fill,
       [](BindingList& l) { static_cast<IList&>(l).SetItem(1, Box(5)); }, true},
      {"IList::Insert", fill, [](BindingList& l) { static_cast<IList&>(l).Insert(0, Box(5)); }},
      {"Clear", fill, [](BindingList& l) { l.Clear(); }},
      {"AddItems", fill,
       [](BindingList& l) {
         l.AddItems(SpanEnumerable({Box(3), Box(4)}));
       }},
      {"SetItems", fill, [](BindingList& l) { l.SetItems(SpanEnumerable({Box(3)})); }},
      {"Set", fill, [](BindingList& l) { l.Set(Box(3)); }},
      {"ResumeChangeNotification",
       [&](BindingList& l) {
         fill(l);
         l.SuspendChangeNotification();
       },
       [](BindingList& l) { l.ResumeChangeNotification(); }},
  };
  for (const auto& c : cases)
    ExpectOwnedCollectionOutlivesTheChange(c);
}

TEST(LifetimeTest, AnOrderedSetOwnedBySharedPtrOutlivesTheChangeThatDropsItsLastOwner) {
  const auto fill = [](OrderedSet& s) { s.AddItems(SpanEnumerable({Box(1), Box(2), Box(3)})); };
  const Lifetime<OrderedSet> cases[] = {
      {"Add", fill, [](OrderedSet& s) { s.Add(Box(4)); }},
      {"Add, failing subscriber", fill, [](OrderedSet& s) { s.Add(Box(4)); }, true},
      {"Remove", fill, [](OrderedSet& s) { s.Remove(Box(2)); }},
      {"Remove, failing subscriber", fill, [](OrderedSet& s) { s.Remove(Box(2)); }, true},
      {"RemoveAt", fill, [](OrderedSet& s) { s.RemoveAt(1); }},
      {"RemoveAt, failing subscriber", fill, [](OrderedSet& s) { s.RemoveAt(1); }, true},
      {"Clear", fill, [](OrderedSet& s) { s.Clear(); }},
      {"Clear, failing subscriber", fill, [](OrderedSet& s) { s.Clear(); }, true},
      {"RemoveItems", fill, [](OrderedSet& s) { s.RemoveItems(SpanEnumerable({Box(1)})); }},
      {"Set", fill, [](OrderedSet& s) { s.Set(nullptr); }},
  };
  for (const auto& c : cases)
    ExpectOwnedCollectionOutlivesTheChange(c);
}

// A list that empties itself when it goes, as a derived class may.
class ClearingList : public BindingList {
 public:
  ~ClearingList() override { Clear(); }
};

TEST(LifetimeTest, ADestructorMayStillChangeTheCollectionItOwnedBySharedPtr) {
  auto list = std::make_shared<ClearingList>();
  list->Add(Box(1));  // a change that finds the list owned by shared_ptr
  std::vector<std::string> seen;
  list->SubscribeListChanged(
      [&](Object&, const ListChangedEventArgs& e) { seen.push_back(Describe(e)); });
  list.reset();
  EXPECT_THAT(seen, ElementsAre("Reset 0"));
}

// An item whose Equals runs `during` before it compares by id.
class Calling final : public Object {
 public:
  Calling(int id, std::function<void(const Object&)> during = nullptr)
      : _id(id), _during(std::move(during)) {}
  bool Equals(const Object& other) const override {
    if (_during)
      _during(other);
    const auto* that = dynamic_cast<const Calling*>(&other);
    return that != nullptr && that->_id == _id;
  }
  std::size_t GetHashCode() const override { return static_cast<std::size_t>(_id); }
  std::u16string ToString() const override { return platform::FromUtf8(std::to_string(_id)); }
  int Id() const { return _id; }

 private:
  int _id;
  std::function<void(const Object&)> _during;
};

TEST(LifetimeTest, AnEqualsThatDropsTheLastOwnerDuringASearchFindsTheListAlive) {
  auto list = std::make_shared<BindingList>();
  const std::weak_ptr<BindingList> watch = list;
  for (int id : {1, 2, 3})
    list->Add(std::make_shared<Calling>(id));
  BindingList& alive = *list;
  EXPECT_EQ(alive.IndexOf(std::make_shared<Calling>(3, [&](const Object&) { list.reset(); })), 2);
  EXPECT_TRUE(watch.expired());

  auto set = std::make_shared<OrderedSet>();
  const std::weak_ptr<OrderedSet> watchSet = set;
  for (int id : {1, 2, 3})
    set->Add(std::make_shared<Calling>(id));
  set->Remove(std::make_shared<Calling>(1));  // every remembered position is now too high
  OrderedSet& aliveSet = *set;
  // The key index's lookup compares with the stored item 3 first; the repair then searches.
  EXPECT_EQ(aliveSet.IndexOf(std::make_shared<Calling>(3,
                                                       [&](const Object& other) {
                                                         if (&other != aliveSet.Item(1).get())
                                                           set.reset();
                                                       })),
            1);
  EXPECT_TRUE(watchSet.expired());
}

// --- The ordered set when Equals misbehaves ---------------------------------------------------

// An item whose Equals raises TestError from its `failFrom`th call on (0: never).
class Failing final : public Object {
 public:
  Failing(int id, int failFrom) : _id(id), _failFrom(failFrom) {}
  bool Equals(const Object& other) const override {
    if (_failFrom > 0 && ++_calls >= _failFrom)
      throw TestError("Equals failed");
    const auto* that = dynamic_cast<const Failing*>(&other);
    return that != nullptr && that->_id == _id;
  }
  std::size_t GetHashCode() const override { return static_cast<std::size_t>(_id); }
  std::u16string ToString() const override { return platform::FromUtf8(std::to_string(_id)); }

 private:
  int _id;
  int _failFrom;
  mutable int _calls = 0;
};

TEST(OrderedSetMisbehavingEqualsTest, AFailedRemovalKeepsTheKeyOfTheItemStillHeld) {
  // Equals answers the key index's lookup and fails in the list base's removal: at the
  // remembered position (exact positions) or in the search (stale ones, after a removal).
  for (const bool stale : {false, true}) {
    OrderedSet set;
    set.Add(std::make_shared<Failing>(0, 0));
    set.Add(std::make_shared<Failing>(1, 0));
    set.Add(std::make_shared<Failing>(2, 0));
    if (stale)
      set.Remove(std::make_shared<Failing>(0, 0));
    ListChangedRecorder recorder(set);
    EXPECT_THROW(set.Remove(std::make_shared<Failing>(2, 2)), TestError) << stale;
    const auto expected =
        stale ? std::vector<std::string>{"1", "2"} : std::vector<std::string>{"0", "1", "2"};
    EXPECT_EQ(Texts(set.GetItems()), expected);
    EXPECT_TRUE(set.Contains(std::make_shared<Failing>(2, 0)));
    set.Add(std::make_shared<Failing>(2, 0));  // no duplicate
    EXPECT_EQ(Texts(set.GetItems()), expected);
    EXPECT_THAT(recorder.Take(), IsEmpty());
    set.Remove(std::make_shared<Failing>(2, 0));
    EXPECT_FALSE(set.Contains(std::make_shared<Failing>(2, 0)));
    EXPECT_THAT(recorder.Take(), ElementsAre(stale ? "ItemDeleted 1" : "ItemDeleted 2"));
  }
}

TEST(OrderedSetMisbehavingEqualsTest, AnEqualsThatClearsTheSetDuringIndexOfLeavesItClean) {
  OrderedSet set;
  for (int id : {1, 2, 3})
    set.Add(std::make_shared<Calling>(id));
  set.Remove(std::make_shared<Calling>(1));  // 2 and 3 remember 1 and 2
  // The check of the remembered position compares with item 3, and that call clears the set.
  const auto probe = std::make_shared<Calling>(2, [&](const Object& other) {
    if (static_cast<const Calling&>(other).Id() == 3)
      set.Clear();
  });
  EXPECT_THROW(set.IndexOf(probe), platform::InvalidOperationException);
  EXPECT_EQ(set.Count(), 0);
  EXPECT_FALSE(set.Contains(std::make_shared<Calling>(2)));
  set.Add(std::make_shared<Calling>(2));
  EXPECT_EQ(set.IndexOf(std::make_shared<Calling>(2)), 0);
}

// --- The key index when GetHashCode and Equals misbehave --------------------------------------

// An item equal to others of its id, with a hash of its own choosing (so that unequal items can
// share one), whose GetHashCode runs `onHash` and whose Equals runs `onEquals` first, once
// each. Equals reads the other item after the call, so that ASan sees it if it is gone.
class Keyed final : public Object {
 public:
  Keyed(int id, std::size_t hash) : _id(id), _hash(hash) {}
  mutable std::function<void()> onHash;
  mutable std::function<void(const Object&)> onEquals;

  bool Equals(const Object& other) const override {
    if (auto once = std::exchange(onEquals, nullptr))
      once(other);
    const auto* that = dynamic_cast<const Keyed*>(&other);
    return that != nullptr && that->_id == _id;
  }
  std::size_t GetHashCode() const override {
    if (auto once = std::exchange(onHash, nullptr))
      once();
    return _hash;
  }
  std::u16string ToString() const override { return platform::FromUtf8(std::to_string(_id)); }

 private:
  int _id;
  std::size_t _hash;
};

std::shared_ptr<Keyed> Key(int id) {
  return std::make_shared<Keyed>(id, static_cast<std::size_t>(id));
}

// The set's operations that look a key up, each run on `probe` and described by its outcome.
struct Lookup {
  const char* name;
  std::function<std::string(OrderedSet&, const ObjectRef&)> run;
};

const Lookup kLookups[] = {
    {"Add",
     [](OrderedSet& s, const ObjectRef& probe) {
       s.Add(probe);
       return "added, " + std::to_string(s.Count()) + " items";
     }},
    {"Contains",
     [](OrderedSet& s, const ObjectRef& probe) {
       return std::string(s.Contains(probe) ? "contained" : "not contained");
     }},
    {"IndexOf", [](OrderedSet& s,
                   const ObjectRef& probe) { return "at " + std::to_string(s.IndexOf(probe)); }},
    {"Remove",
     [](OrderedSet& s, const ObjectRef& probe) {
       s.Remove(probe);
       return "removed, " + std::to_string(s.Count()) + " items";
     }},
};

// Items 0 .. 5, held by the set alone.
void FillKeyed(OrderedSet& set) {
  for (int id = 0; id < 6; ++id)
    set.Add(Key(id));
}

// The message of the list base's search when an item's Equals changes the list.
std::string ListBaseChangedMessage() {
  BindingList list;
  list.Add(Key(1));
  const auto probe = Key(2);
  probe->onEquals = [&](const Object&) { list.Clear(); };
  try {
    list.IndexOf(probe);
  } catch (const platform::InvalidOperationException& e) {
    return e.what();
  }
  ADD_FAILURE() << "the list base's search did not notice the change";
  return {};
}

TEST(OrderedSetKeyIndexTest, AnEqualsThatChangesTheIndexDuringALookupEndsItWithTheListBasesError) {
  const std::string message = ListBaseChangedMessage();
  std::vector<std::string> grown = {"0", "1", "2", "3", "4", "5"};
  for (int id = 10; id < 40; ++id)
    grown.push_back(std::to_string(id));
  const struct {
    const char* name;
    std::function<void(OrderedSet&)> change;
    std::vector<std::string> after;  // the items the change leaves
  } changes[] = {
      {"Add, growing the index",
       [](OrderedSet& s) {
         for (int id = 10; id < 40; ++id)
           s.Add(Key(id));
       },
       grown},
      {"Remove of the key compared",
       [](OrderedSet& s) { s.Remove(Key(3)); },
       {"0", "1", "2", "4", "5"}},
      {"Remove of another key", [](OrderedSet& s) { s.Remove(Key(0)); }, {"1", "2", "3", "4", "5"}},
      {"Clear", [](OrderedSet& s) { s.Clear(); }, {}},
      {"SetItems", [](OrderedSet& s) { s.SetItems(SpanEnumerable({ObjectRef(Key(7))})); }, {"7"}},
  };
  for (const auto& lookup : kLookups) {
    for (const auto& c : changes) {
      SCOPED_TRACE(std::string(lookup.name) + " during " + c.name);
      OrderedSet set;
      FillKeyed(set);
      // Equal to the stored item 3 and of its hash, but not that object: Equals is called.
      const auto probe = Key(3);
      bool called = false;
      probe->onEquals = [&](const Object&) {
        called = true;
        c.change(set);
      };
      try {
        lookup.run(set, probe);
        ADD_FAILURE() << "no error";
      } catch (const platform::InvalidOperationException& e) {
        EXPECT_EQ(e.what(), message);
      }
      EXPECT_TRUE(called);
      const std::vector<std::string>& after = c.after;
      EXPECT_EQ(Texts(set.GetItems()), after);  // the change's items, and nothing of the lookup's
      // List and index still agree, item by item.
      for (std::size_t i = 0; i < after.size(); ++i) {
        const auto equal = Key(std::stoi(after[i]));
        EXPECT_EQ(set.IndexOf(equal), static_cast<std::int32_t>(i));
        set.Add(equal);  // a duplicate
      }
      EXPECT_EQ(set.Count(), static_cast<std::int32_t>(after.size()));
      EXPECT_EQ(set.Contains(Key(3)), std::find(after.begin(), after.end(), "3") != after.end());
    }
  }
}

TEST(OrderedSetKeyIndexTest, GetHashCodeRunsBeforeTheLookupSoItMayChangeTheSet) {
  const std::string expected[] = {"added, 27 items", "contained", "at 20", "removed, 26 items"};
  std::size_t next = 0;
  for (const auto& lookup : kLookups) {
    SCOPED_TRACE(lookup.name);
    OrderedSet set;
    FillKeyed(set);
    const auto probe = std::make_shared<Keyed>(99, 99);
    if (std::string(lookup.name) != "Add")
      set.Add(probe);
    // Grows the index (8 slots, then 32), removes and clears before the probe is looked up.
    probe->onHash = [&] {
      set.Remove(Key(0));
      set.Clear();
      for (int id = 1; id < 21; ++id)
        set.Add(Key(id));
      if (std::string(lookup.name) != "Add")
        set.Add(probe);
      for (int id = 30; id < 36; ++id)
        set.Add(Key(id));
    };
    EXPECT_EQ(lookup.run(set, probe), expected[next++]);
    EXPECT_EQ(set.Contains(probe), std::string(lookup.name) != "Remove");
    EXPECT_EQ(set.IndexOf(Key(20)), 19);
    EXPECT_TRUE(set.Contains(Key(35)));
  }
}

TEST(OrderedSetKeyIndexTest, AGetHashCodeOrEqualsThatFailsLeavesTheIndexAsItWas) {
  for (const bool inEquals : {false, true}) {
    for (const auto& lookup : kLookups) {
      SCOPED_TRACE(std::string(lookup.name) + (inEquals ? ", Equals fails" : ", hash fails"));
      OrderedSet set;
      FillKeyed(set);
      ListChangedRecorder recorder(set);
      const auto probe = Key(4);
      if (inEquals) {
        probe->onEquals = [](const Object&) { throw TestError("Equals failed"); };
      } else {
        probe->onHash = [] { throw TestError("GetHashCode failed"); };
      }
      EXPECT_THROW(lookup.run(set, probe), TestError);
      EXPECT_THAT(Texts(set.GetItems()), ElementsAre("0", "1", "2", "3", "4", "5"));
      EXPECT_THAT(recorder.Take(), IsEmpty());
      for (int id = 0; id < 6; ++id)
        EXPECT_EQ(set.IndexOf(Key(id)), id);
      set.Add(Key(4));
      EXPECT_EQ(set.Count(), 6);
      set.Remove(Key(4));
      EXPECT_FALSE(set.Contains(Key(4)));
    }
  }
}

TEST(OrderedSetKeyIndexTest, AGetHashCodeOrEqualsThatDropsTheLastOwnerFindsTheSetAlive) {
  const std::string expected[] = {"added, 6 items", "contained", "at 3", "removed, 5 items"};
  for (const bool inEquals : {false, true}) {
    std::size_t next = 0;
    for (const auto& lookup : kLookups) {
      SCOPED_TRACE(std::string(lookup.name) + (inEquals ? ", in Equals" : ", in GetHashCode"));
      auto owner = std::make_shared<OrderedSet>();
      const std::weak_ptr<OrderedSet> watch = owner;
      FillKeyed(*owner);
      const auto probe = Key(3);
      if (inEquals) {
        probe->onEquals = [&](const Object&) { owner.reset(); };
      } else {
        probe->onHash = [&] { owner.reset(); };
      }
      OrderedSet& set = *owner;
      EXPECT_EQ(lookup.run(set, probe), expected[next++]);
      EXPECT_EQ(owner, nullptr);
      EXPECT_TRUE(watch.expired());
    }
  }
}

// --- The ordered set's RemoveAt when GetKey and Equals misbehave ------------------------------

// A set keyed as the class's own, whose GetKey runs `onKey` first, once.
class KeyHookSet : public OrderedSet {
 public:
  mutable std::function<void()> onKey;

 protected:
  ObjectRef GetKey(const ObjectRef& item) const override {
    if (auto once = std::exchange(onKey, nullptr))
      once();
    return OrderedSet::GetKey(item);
  }
};

// Whether list and index agree, item by item, on the items `after`.
void ExpectListAndIndexAgree(OrderedSet& set, const std::vector<std::string>& after) {
  EXPECT_EQ(Texts(set.GetItems()), after);
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto equal = Key(std::stoi(after[i]));
    EXPECT_EQ(set.IndexOf(equal), static_cast<std::int32_t>(i)) << after[i];
    set.Add(equal);  // a duplicate
  }
  EXPECT_EQ(set.Count(), static_cast<std::int32_t>(after.size()));
  for (int id = 0; id < 10; ++id) {
    EXPECT_EQ(set.Contains(Key(id)),
              std::find(after.begin(), after.end(), std::to_string(id)) != after.end())
        << id;
  }
}

TEST(OrderedSetRemoveAtTest, AGetKeyThatFailsOrChangesTheSetEndsRemoveAtWithoutAChangeOfItsOwn) {
  enum class Outcome { kRemoved, kFailed, kRefused };
  const struct {
    const char* name;
    std::function<void(OrderedSet&)> during;
    Outcome outcome;
    std::vector<std::string> after;
  } cases[] = {
      {"GetKey fails",
       [](OrderedSet&) { throw TestError("GetKey failed"); },
       Outcome::kFailed,
       {"0", "1", "2", "3", "4", "5"}},
      {"GetKey adds",
       [](OrderedSet& s) { s.Add(Key(9)); },
       Outcome::kRefused,
       {"0", "1", "2", "3", "4", "5", "9"}},
      {"GetKey removes another item",
       [](OrderedSet& s) { s.Remove(Key(0)); },
       Outcome::kRefused,
       {"1", "2", "3", "4", "5"}},
      {"GetKey removes the item itself",
       [](OrderedSet& s) { s.RemoveAt(2); },
       Outcome::kRefused,
       {"0", "1", "3", "4", "5"}},
      {"GetKey clears", [](OrderedSet& s) { s.Clear(); }, Outcome::kRefused, {}},
      {"GetKey only reads",
       [](OrderedSet& s) { s.IndexOf(Key(5)); },
       Outcome::kRemoved,
       {"0", "1", "3", "4", "5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyHookSet set;
    FillKeyed(set);
    std::vector<std::string> seen;
    set.SubscribeListChanged(
        [&](Object&, const ListChangedEventArgs& e) { seen.push_back(Describe(e)); });
    bool refused = false;
    set.onKey = [&] { c.during(set); };
    seen.clear();
    switch (c.outcome) {
      case Outcome::kRemoved:
        set.RemoveAt(2);
        EXPECT_THAT(seen, ElementsAre("ItemDeleted 2"));
        break;
      case Outcome::kFailed:
        EXPECT_THROW(set.RemoveAt(2), TestError);
        EXPECT_THAT(seen, IsEmpty());
        break;
      case Outcome::kRefused:
        try {
          set.RemoveAt(2);
        } catch (const platform::InvalidOperationException&) {
          refused = true;
        }
        EXPECT_TRUE(refused);
        EXPECT_THAT(seen, ::testing::SizeIs(1));  // the change's own notification
        break;
    }
    ExpectListAndIndexAgree(set, c.after);
  }
}

TEST(OrderedSetRemoveAtTest, AnEqualsThatFailsOrChangesTheSetDuringTheRepairEndsRemoveAt) {
  // 1 .. 5 at positions 0 .. 4 remember 1 .. 5, and 5 is gone behind the index: RemoveAt(2)
  // repairs the position of 3 by a search that first compares it with 4, at its remembered 3.
  const std::string message = ListBaseChangedMessage();
  const struct {
    const char* name;
    std::function<void(OrderedSet&)> during;
    const char* error;  // null: TestError
    std::vector<std::string> after;
  } cases[] = {
      {"Equals fails",
       [](OrderedSet&) { throw TestError("Equals failed"); },
       nullptr,
       {"1", "2", "3", "4"}},
      {"Equals changes the list",
       [](OrderedSet& s) { s.Add(Key(9)); },
       "list",
       {"1", "2", "3", "4", "9"}},
      {"Equals changes only the index",
       [](OrderedSet& s) { s.Remove(Key(5)); },
       "index",
       {"1", "2", "3", "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderedSet set;
    FillKeyed(set);
    set.Remove(Key(0));
    static_cast<IList&>(set).RemoveAt(4);
    auto& stored = static_cast<const Keyed&>(*set[2]);
    bool called = false;
    stored.onEquals = [&](const Object& other) {
      EXPECT_EQ(&other, set[3].get());  // 4, at 3's remembered position
      called = true;
      c.during(set);
    };
    ListChangedRecorder recorder(set);
    if (c.error == nullptr) {
      EXPECT_THROW(set.RemoveAt(2), TestError);
    } else {
      try {
        set.RemoveAt(2);
        ADD_FAILURE() << "no error";
      } catch (const platform::InvalidOperationException& e) {
        EXPECT_EQ(e.what(), message);
      }
    }
    EXPECT_TRUE(called);
    stored.onEquals = nullptr;
    recorder.Take();
    set.Remove(Key(5));  // the key left behind the index, where the case has not taken it
    ExpectListAndIndexAgree(set, c.after);
  }
}

TEST(OrderedSetRemoveAtTest, AGetKeyOrEqualsThatDropsTheLastOwnerFindsTheSetAlive) {
  for (const bool inEquals : {false, true}) {
    SCOPED_TRACE(inEquals ? "in Equals" : "in GetKey");
    auto owner = std::make_shared<KeyHookSet>();
    const std::weak_ptr<KeyHookSet> watch = owner;
    FillKeyed(*owner);
    owner->Remove(Key(0));  // stale positions: RemoveAt repairs by a search
    if (inEquals) {
      static_cast<const Keyed&>(*(*owner)[2]).onEquals = [&](const Object&) { owner.reset(); };
    } else {
      owner->onKey = [&] { owner.reset(); };
    }
    std::vector<std::string> seen;
    owner->SubscribeListChanged([&](Object& sender, const ListChangedEventArgs& e) {
      seen.push_back(Describe(e) + " of " +
                     std::to_string(static_cast<OrderedSet&>(sender).Count()));
    });
    KeyHookSet& set = *owner;
    set.RemoveAt(2);
    EXPECT_THAT(seen, ElementsAre("ItemDeleted 2 of 4"));
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(watch.expired());
  }
}

// --- The ordered set's removal at the remembered position -------------------------------------

// Logs every removal hook with its arguments, and whether the items passed are the probe or
// the stored item themselves.
class HookLog : public OrderedSet {
 public:
  std::vector<std::string> log;
  const Object* probe = nullptr;

 protected:
  void OnValidate(const ObjectRef& value) override {
    log.push_back("OnValidate " + Who(value));
    OrderedSet::OnValidate(value);
  }
  void OnRemove(std::int32_t index, const ObjectRef& value) override {
    log.push_back("OnRemove " + std::to_string(index) + " " + Who(value));
    OrderedSet::OnRemove(index, value);
  }
  void OnRemoveComplete(std::int32_t index, const ObjectRef& value) override {
    log.push_back("OnRemoveComplete " + std::to_string(index) + " " + Who(value));
    OrderedSet::OnRemoveComplete(index, value);
  }
  void OnListChanged(const ListChangedEventArgs& e) override {
    log.push_back("OnListChanged " + Describe(e));
    OrderedSet::OnListChanged(e);
  }

 private:
  std::string Who(const ObjectRef& value) const {
    return Text(value) + (value.get() == probe ? " (probe)" : " (stored)");
  }
};

TEST(OrderedSetRemovalTest, RemovingAtTheRememberedPositionRunsTheHooksOfTheListBasesRemoval) {
  // Each step removes one item from both sets: from `fast` through the set's Remove, from
  // `reference` through the list contract's Remove, which searches for the first equal item.
  // Positions go stale on the way; the probes are equal to the stored items but not them, or
  // the stored items themselves.
  HookLog fast, reference;
  std::vector<ObjectRef> stored;
  for (int i = 0; i < 12; ++i)
    stored.push_back(Box(i));
  for (HookLog* set : {&fast, &reference}) {
    set->AddItems(SpanEnumerable(stored));
    set->log.clear();
  }
  ListChangedRecorder fastRecorder(fast), referenceRecorder(reference);
  const struct {
    int value;
    bool storedItself;
  } steps[] = {{11, false}, {0, false}, {5, true}, {10, false}, {1, true},
               {9, false},  {3, false}, {8, true}, {2, false},  {7, false}};
  for (const auto& step : steps) {
    const ObjectRef probe =
        step.storedItself ? stored[static_cast<std::size_t>(step.value)] : Box(step.value);
    fast.probe = reference.probe = probe.get();
    fast.Remove(probe);
    static_cast<IList&>(reference).Remove(probe);
    EXPECT_EQ(fast.log, reference.log) << step.value;
    EXPECT_EQ(fastRecorder.Take(), referenceRecorder.Take()) << step.value;
    fast.log.clear();
    reference.log.clear();
    EXPECT_EQ(fast.GetItems(), reference.GetItems()) << step.value;  // the same objects remain
  }
  EXPECT_THAT(Texts(fast.GetItems()), ElementsAre("4", "6"));
}

// --- The library's own collections, whose hooks the list base may leave out -----------------

// Derived classes with hooks of their own that only pass on to the base's: the list base calls
// every hook for them, while for the library's own classes it leaves out the calls that would
// do nothing. Both must end in the same items, records and errors.
template <class Base>
class Loud : public Base {
 protected:
  void OnValidate(const ObjectRef& value) override { Base::OnValidate(value); }
};

// Runs the same script on `quiet` and `loud`, each watched by a subscriber that raises an
// error on every `failEvery`th record (0: never) or by none, and compares after every step.
template <class Collection>
void ExpectQuietAndLoudAgree(const std::vector<std::function<void(Collection&)>>& script,
                             bool watched, int failEvery) {
  Collection quiet;
  Loud<Collection> loud;
  std::vector<std::string> quietLog, loudLog;
  std::unique_ptr<ListChangedRecorder> quietRecorder, loudRecorder;
  int quietRecords = 0, loudRecords = 0;
  if (watched) {
    quietRecorder = std::make_unique<ListChangedRecorder>(quiet, &quietLog);
    loudRecorder = std::make_unique<ListChangedRecorder>(loud, &loudLog);
    quietRecorder->during = [&](const ListChangedEventArgs&) {
      if (failEvery > 0 && ++quietRecords % failEvery == 0)
        throw TestError("subscriber failed");
    };
    loudRecorder->during = [&](const ListChangedEventArgs&) {
      if (failEvery > 0 && ++loudRecords % failEvery == 0)
        throw TestError("subscriber failed");
    };
  }
  const auto run = [](const std::function<void(Collection&)>& step, Collection& c) {
    try {
      step(c);
      return std::string("ok");
    } catch (const TestError&) {
      return std::string("TestError");
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    const std::string quietResult = run(script[i], quiet);
    const std::string loudResult = run(script[i], loud);
    EXPECT_EQ(quietResult, loudResult) << "step " << i;
    EXPECT_EQ(quiet.GetItems(), loud.GetItems()) << "step " << i;  // the very same objects
    EXPECT_EQ(quietLog, loudLog) << "step " << i;
  }
}

TEST(QuietHooksTest, TheLibrarysOwnCollectionsChangeAsThoseThatCallEveryHook) {
  std::vector<ObjectRef> items;
  for (int i = 0; i < 12; ++i)  // what the scripts add, so that both collections get the same
    items.push_back(Box(i));
  const std::vector<ObjectRef> first(items.begin(), items.begin() + 6);
  const std::vector<std::function<void(BindingList&)>> listScript = {
      [&](BindingList& l) { l.AddItems(SpanEnumerable(first)); },
      [&](BindingList& l) { l.Add(items[2]); },
      [](BindingList& l) { l.Add(nullptr); },
      [&](BindingList& l) { static_cast<IList&>(l).Insert(1, items[9]); },
      [](BindingList& l) { l.RemoveAt(0); },
      [](BindingList& l) { l.Remove(Box(2)); },
      [](BindingList& l) { l.Remove(Box(42)); },
      [&](BindingList& l) { static_cast<IList&>(l).SetItem(2, items[7]); },
      [](BindingList& l) { static_cast<IList&>(l).RemoveAt(9); },
      [](BindingList& l) { l.Remove(nullptr); },
      [](BindingList& l) { l.SuspendChangeNotification(); },
      [&](BindingList& l) { l.Add(items[8]); },
      [](BindingList& l) { l.ResumeChangeNotification(); },
      [&](BindingList& l) {
        l.SetItems(SpanEnumerable({items[5], items[1]}));
      },
      [](BindingList& l) { l.Clear(); },
      [&](BindingList& l) { l.Set(items[3]); },
  };
  const std::vector<std::function<void(OrderedSet&)>> setScript = {
      [&](OrderedSet& s) { s.AddItems(SpanEnumerable(first)); },
      [&](OrderedSet& s) { s.Add(items[2]); },
      [](OrderedSet& s) { s.Add(nullptr); },
      [](OrderedSet& s) { s.Remove(Box(0)); },
      [](OrderedSet& s) { s.Remove(Box(4)); },
      [](OrderedSet& s) { s.Remove(Box(4)); },
      [](OrderedSet& s) { s.RemoveAt(2); },  // a stale position
      [&](OrderedSet& s) { s.Add(items[3]); },
      [&](OrderedSet& s) { static_cast<IList&>(s).Insert(0, items[9]); },
      [](OrderedSet& s) { s.RemoveAt(0); },  // an item without a key
      [](OrderedSet& s) { s.Remove(Box(3)); },
      [&](OrderedSet& s) { static_cast<IList&>(s).SetItem(1, items[7]); },
      [](OrderedSet& s) { s.Remove(nullptr); },
      [&](OrderedSet& s) { s.Add(items[11]); },
      [](OrderedSet& s) { s.RemoveAt(s.Count() - 1); },
      [](OrderedSet& s) { s.RemoveAt(9); },
      [](OrderedSet& s) {
        s.RemoveItems(SpanEnumerable({Box(5), Box(11)}));
      },
      [](OrderedSet& s) { static_cast<IList&>(s).RemoveAt(0); },
      [](OrderedSet& s) { s.Clear(); },
      [](OrderedSet& s) { s.Set(nullptr); },
  };
  for (const bool watched : {false, true}) {
    for (const int failEvery : {0, 2, 3}) {
      if (!watched && failEvery > 0)
        continue;
      SCOPED_TRACE(std::string(watched ? "watched" : "unwatched") + ", failing every " +
                   std::to_string(failEvery));
      ExpectQuietAndLoudAgree(listScript, watched, failEvery);
      ExpectQuietAndLoudAgree(setScript, watched, failEvery);
    }
  }
}

TEST(QuietHooksTest, AListThatLosesItsLastSubscriberChangesSilentlyAgain) {
  BindingList list;
  {
    ListChangedRecorder recorder(list);
    list.Add(Box(1));
    EXPECT_THAT(recorder.Take(), ElementsAre("ItemAdded 0"));
  }
  list.Add(Box(2));  // no subscriber: nothing to deliver
  ListChangedRecorder recorder(list);
  list.Add(Box(3));
  list.RemoveAt(0);
  EXPECT_THAT(recorder.Take(), ElementsAre("ItemAdded 2", "ItemDeleted 0"));
  EXPECT_THAT(Texts(list.GetItems()), ElementsAre("2", "3"));
}

}  // namespace
}  // namespace brackenmoor::common::testing
