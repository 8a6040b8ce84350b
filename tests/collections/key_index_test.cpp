// The ordered set's own hash table, checked against a plain model: random operations from a fixed
// seed, with hashes spread and hashes that collide, through growth and clears; and the exact
// slots that entering and removal by backward shift leave in small tables.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/detail/key_index.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::common::detail {
namespace {

using platform::ObjectRef;

// A key equal to every key of the same value; the table never asks it for its hash.
class Key final : public platform::Object {
 public:
  explicit Key(std::int64_t value) : value(value) {}
  const std::int64_t value;
};

std::int64_t ValueOf(const platform::Object& key) {
  return static_cast<const Key&>(key).value;
}

// The hash function of a run: spread over the 64 bits, or mapping many values to one.
using Hash = std::size_t (*)(std::int64_t value);

// What the table must hold, kept the plain way, and the checks of the table against it. The
// table holds values, not keys: as the ordered set does, the model numbers its keys and enters
// each key's number as its value, and `match` reads the key back by that number.
class Model {
 public:
  Model(KeyIndex& index, Hash hash) : _index(index), _hash(hash) {}

  std::uint32_t TagOf(std::int64_t value) const { return KeyIndex::TagOf(_hash(value)); }

  // The table's lookup of `key`: `match` checks that it is only asked about entered numbers of
  // keys of the same tag, answers the stored key itself without comparing, and counts the
  // comparisons of keys of another identity.
  KeyIndex::Found Find(const platform::Object& key, int& calls) const {
    const std::uint32_t tag = TagOf(ValueOf(key));
    return _index.Find(tag, [&](std::uint32_t number) {
      const auto stored = _keys.find(number);
      EXPECT_NE(stored, _keys.end()) << "asked about a number never entered: " << number;
      if (stored == _keys.end())
        return false;
      if (stored->second.get() == &key)
        return true;
      ++calls;
      EXPECT_EQ(TagOf(ValueOf(*stored->second)), tag) << "asked about a key of another tag";
      return ValueOf(*stored->second) == ValueOf(key);
    });
  }

  // Adds `value` unless it is held; the table must agree on whether it is.
  void Add(std::int64_t value) {
    const auto key = std::make_shared<Key>(value);
    int calls = 0;
    const auto found = Find(*key, calls);
    ASSERT_EQ(found.present, _entries.contains(value)) << "value " << value;
    if (found.present)
      return;
    const std::uint64_t modifications = _index.Modifications();
    const std::uint32_t number = _nextNumber++;
    const std::size_t slot = _index.Enter(found.slot, TagOf(value), number);
    EXPECT_GT(_index.Modifications(), modifications);
    EXPECT_EQ(_index.ValueAt(slot), number);
    _entries.emplace(value, number);
    _keys.emplace(number, key);
  }

  // Removes `value` when it is held; the table must give back the very number that was entered.
  void Remove(std::int64_t value) {
    const Key probe(value);
    int calls = 0;
    const auto found = Find(probe, calls);
    const auto entry = _entries.find(value);
    ASSERT_EQ(found.present, entry != _entries.end()) << "value " << value;
    if (!found.present)
      return;
    EXPECT_EQ(_index.Erase(found.slot), entry->second);
    _keys.erase(entry->second);
    _entries.erase(entry);
  }

  // Gives the key of `value`, when it is held, a new number in place.
  void Renumber(std::int64_t value) {
    const auto entry = _entries.find(value);
    if (entry == _entries.end())
      return;
    const std::uint64_t modifications = _index.Modifications();
    const std::size_t slot = _index.Locate(TagOf(value), entry->second, KeyIndex::kNone);
    ASSERT_NE(slot, KeyIndex::kNone);
    const std::uint32_t number = _nextNumber++;
    _index.SetValueAt(slot, number);
    auto node = _keys.extract(entry->second);
    node.key() = number;
    _keys.insert(std::move(node));
    entry->second = number;
    EXPECT_EQ(_index.Modifications(), modifications) << "a value is not a modification";
  }

  // Empties the table.
  void Clear() {
    _index.Clear();
    EXPECT_EQ(_index.Count(), 0u);
    _entries.clear();
    _keys.clear();
  }

  // Every held value is found, by an equal key of another identity and by its own key, which
  // takes the same path without the comparison at its slot, with its number; the values
  // between them that are not held are not found. ChangeValues visits each entry once.
  void Check(std::int64_t lowest, std::int64_t highest) const {
    ASSERT_EQ(_index.Count(), _entries.size());
    for (std::int64_t value = lowest; value <= highest; ++value) {
      const auto entry = _entries.find(value);
      const Key probe(value);
      int calls = 0;
      const auto found = Find(probe, calls);
      ASSERT_EQ(found.present, entry != _entries.end()) << "value " << value;
      if (!found.present)
        continue;
      EXPECT_EQ(_index.ValueAt(found.slot), entry->second);
      EXPECT_GE(calls, 1);
      int ownCalls = 0;
      EXPECT_EQ(Find(*_keys.at(entry->second), ownCalls).slot, found.slot);
      EXPECT_EQ(ownCalls, calls - 1) << "the stored key itself is found without a comparison";
      EXPECT_EQ(_index.Locate(TagOf(value), entry->second, found.slot), found.slot);
      EXPECT_EQ(_index.Locate(TagOf(value), entry->second, KeyIndex::kNone), found.slot);
      EXPECT_EQ(_index.Locate(TagOf(value), _nextNumber, found.slot), KeyIndex::kNone)
          << "Locate compares values";
    }
    std::unordered_map<std::uint32_t, int> visits;
    _index.ChangeValues([&](std::uint32_t& number) { ++visits[number]; });
    EXPECT_EQ(visits.size(), _entries.size());
    for (const auto& [value, number] : _entries)
      EXPECT_EQ(visits[number], 1) << "value " << value;
  }

  std::size_t Size() const { return _entries.size(); }

 private:
  KeyIndex& _index;
  Hash _hash;
  std::unordered_map<std::int64_t, std::uint32_t> _entries;  // value -> number
  std::unordered_map<std::uint32_t, ObjectRef> _keys;        // number -> key
  std::uint32_t _nextNumber = 0;
};

struct HashCase {
  std::string name;
  Hash hash;
  std::int64_t values;  // the values drawn are 0 .. values - 1
  int operations;
};
void PrintTo(const HashCase& test, std::ostream* os) {
  *os << test.name;
}

class KeyIndexModelTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(KeyIndexModelTest, AgreesWithTheModelThroughRandomOperations) {
  const HashCase& test = GetParam();
  KeyIndex index;
  Model model(index, test.hash);
  std::mt19937_64 random(20270103);
  std::uniform_int_distribution<std::int64_t> anyValue(0, test.values - 1);
  std::uniform_int_distribution<int> anyOperation(0, 99);
  for (int step = 0; step < test.operations; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int operation = anyOperation(random);
    const std::int64_t value = anyValue(random);
    if (operation < 50) {
      ASSERT_NO_FATAL_FAILURE(model.Add(value));
    } else if (operation < 85) {
      ASSERT_NO_FATAL_FAILURE(model.Remove(value));
    } else if (operation < 99) {
      ASSERT_NO_FATAL_FAILURE(model.Renumber(value));
    } else {
      ASSERT_NO_FATAL_FAILURE(model.Clear());
    }
    if (step % 257 == 0) {
      ASSERT_NO_FATAL_FAILURE(model.Check(0, test.values - 1));
    }
  }
  ASSERT_NO_FATAL_FAILURE(model.Check(0, test.values - 1));
  // Down to empty by removals alone, then filled again in the storage left.
  for (std::int64_t value = 0; value < test.values; ++value)
    ASSERT_NO_FATAL_FAILURE(model.Remove(value));
  EXPECT_EQ(index.Count(), 0u);
  for (std::int64_t value = 0; value < test.values; value += 3)
    ASSERT_NO_FATAL_FAILURE(model.Add(value));
  ASSERT_NO_FATAL_FAILURE(model.Check(0, test.values - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Hashes, KeyIndexModelTest,
    ::testing::Values(
        // Integers hash to themselves: neighbours in neighbouring slots.
        HashCase{"Identity", [](std::int64_t v) { return static_cast<std::size_t>(v); }, 3000,
                 20000},
        // Multiples of a power of two, as aligned addresses are.
        HashCase{"Strided", [](std::int64_t v) { return static_cast<std::size_t>(v) << 12; }, 3000,
                 20000},
        // Values that differ only above the low 32 bits, which the tag folds in.
        HashCase{"HighHalf", [](std::int64_t v) { return static_cast<std::size_t>(v) << 32; }, 3000,
                 20000},
        HashCase{"Scattered",
                 [](std::int64_t v) { return static_cast<std::size_t>(v) * 0x9E3779B97F4A7C15u; },
                 3000, 20000},
        // Eight values to each hash: long runs of equal tags, asked through `equal`.
        HashCase{"EightToOne", [](std::int64_t v) { return static_cast<std::size_t>(v / 8); }, 1200,
                 10000},
        // Four hashes for all values: one run over most of the table.
        HashCase{"FourHashes", [](std::int64_t v) { return static_cast<std::size_t>(v % 4); }, 300,
                 4000},
        // One hash for all: one run, every lookup a walk of it.
        HashCase{"OneHash", [](std::int64_t) { return std::size_t{42}; }, 150, 2000}),
    [](const ::testing::TestParamInfo<HashCase>& info) { return info.param.name; });

// The first entry gives the table 11 slots, and a tag below 2^32 has the first slot tag % 11; so
// tags 0, 11 and 22 share slot 0, and 10, 21 and 32 share slot 10, the last.

// Small tables entered by tags, each tag its own value.
class SmallTable {
 public:
  explicit SmallTable(const std::vector<std::uint32_t>& tags) {
    for (const std::uint32_t tag : tags)
      Enter(tag);
  }

  void Enter(std::uint32_t tag) {
    const auto found = Find(tag);
    ASSERT_FALSE(found.present) << "tag " << tag;
    _index.Enter(found.slot, tag, tag);
  }
  void Erase(std::uint32_t tag) {
    const auto found = Find(tag);
    ASSERT_TRUE(found.present) << "tag " << tag;
    EXPECT_EQ(_index.Erase(found.slot), tag);
  }
  // The slot of every entry, or -1 for a tag not found.
  std::vector<int> SlotsOf(const std::vector<std::uint32_t>& tags) const {
    std::vector<int> slots;
    for (const std::uint32_t tag : tags) {
      const auto found = Find(tag);
      slots.push_back(found.present ? static_cast<int>(found.slot) : -1);
    }
    return slots;
  }
  KeyIndex& Index() { return _index; }

 private:
  KeyIndex::Found Find(std::uint32_t tag) const {
    return _index.Find(tag, [&](std::uint32_t value) { return value == tag; });
  }

  KeyIndex _index;
};

struct LayoutCase {
  std::string name;
  std::vector<std::uint32_t> entered;
  std::optional<std::uint32_t> erased;
  std::vector<std::uint32_t> asked;
  std::vector<int> slots;  // where `asked` are found afterwards, -1 for absent
};
void PrintTo(const LayoutCase& test, std::ostream* os) {
  *os << test.name;
}

class KeyIndexLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(KeyIndexLayoutTest, EntersInOrderOfFirstSlotsAndShiftsBackOnRemoval) {
  const LayoutCase& test = GetParam();
  SmallTable table(test.entered);
  if (test.erased)
    table.Erase(*test.erased);
  EXPECT_THAT(table.SlotsOf(test.asked), ::testing::ElementsAreArray(test.slots));
  EXPECT_EQ(table.Index().Count(), test.entered.size() - (test.erased ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, KeyIndexLayoutTest,
    ::testing::Values(
        LayoutCase{"OneRunAsEntered", {0, 11, 22}, {}, {0, 11, 22}, {0, 1, 2}},
        // A later entry of an earlier first slot goes before the entries displaced past it.
        LayoutCase{"EarlierFirstSlotGoesFirst", {0, 1, 11}, {}, {0, 11, 1}, {0, 1, 2}},
        LayoutCase{"AbsentBehindARun", {0, 11, 22}, {}, {33, 1, 2}, {-1, -1, -1}},
        LayoutCase{"RemovingTheHeadShiftsTheRunBack", {0, 11, 22}, 0, {0, 11, 22}, {-1, 0, 1}},
        LayoutCase{"RemovingTheMiddleShiftsTheRest", {0, 11, 22}, 11, {0, 11, 22}, {0, -1, 1}},
        LayoutCase{"RemovingTheTailMovesNothing", {0, 11, 22}, 22, {0, 11, 22}, {0, 1, -1}},
        // A displaced entry of another first slot moves back into it.
        LayoutCase{"ShiftedIntoItsFirstSlot", {0, 11, 1}, 0, {11, 1}, {0, 1}},
        // The shift ends at an entry in its first slot, which stays.
        LayoutCase{"EndsAtAnEntryAtHome", {0, 11, 2}, 0, {11, 2}, {0, 2}},
        // Runs that wrap around the end of the table, and shift back across it.
        LayoutCase{"WrapsAround", {10, 21, 32}, {}, {10, 21, 32}, {10, 0, 1}},
        LayoutCase{"ShiftsBackAcrossTheEnd", {10, 21, 32}, 10, {10, 21, 32}, {-1, 10, 0}},
        LayoutCase{"WrappedRunBeforeALaterOne", {10, 21, 0}, 10, {21, 0}, {10, 0}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(KeyIndexTest, GrowsByItsStoredTagsKeepingEntriesAndValues) {
  // Enough entries for several growths; each growth moves the entries without asking the keys
  // (the model's `equal` checks that only keys of the same tag are ever asked).
  KeyIndex index;
  Model model(index, [](std::int64_t v) { return static_cast<std::size_t>(v) * 7919; });
  std::uint64_t modifications = index.Modifications();
  for (std::int64_t value = 0; value < 20000; ++value) {
    ASSERT_NO_FATAL_FAILURE(model.Add(value));
    EXPECT_GT(index.Modifications(), modifications);
    modifications = index.Modifications();
    if ((value & (value + 1)) == 0) {  // after 1, 2, 4, 8, ... entries
      ASSERT_NO_FATAL_FAILURE(model.Check(0, value + 1));
    }
  }
  ASSERT_NO_FATAL_FAILURE(model.Check(0, 20000));
}

TEST(KeyIndexTest, AnInsertionSlotIsWhereFindEndsForAnAbsentKey) {
  KeyIndex index;
  Model model(index, [](std::int64_t v) { return static_cast<std::size_t>(v % 5); });
  for (std::int64_t value = 0; value < 40; value += 2)
    ASSERT_NO_FATAL_FAILURE(model.Add(value));
  for (std::int64_t value = 1; value < 40; value += 2) {
    const Key probe(value);
    int calls = 0;
    const auto found = model.Find(probe, calls);
    ASSERT_FALSE(found.present);
    EXPECT_EQ(index.InsertionSlot(model.TagOf(value)), found.slot) << "value " << value;
  }
}

TEST(KeyIndexTest, ClearEmptiesTheTableWhichIsUsableAgain) {
  KeyIndex index;
  index.Clear();  // an empty table, with no slots of its own
  EXPECT_EQ(index.Count(), 0u);
  EXPECT_EQ(index.Capacity(), 0u);

  Model model(index, [](std::int64_t v) { return static_cast<std::size_t>(v % 16); });
  for (std::int64_t value = 0; value < 100; ++value)
    ASSERT_NO_FATAL_FAILURE(model.Add(value));
  const std::size_t capacity = index.Capacity();
  const std::uint64_t modifications = index.Modifications();
  ASSERT_NO_FATAL_FAILURE(model.Clear());
  EXPECT_GT(index.Modifications(), modifications);
  EXPECT_EQ(index.Capacity(), capacity) << "the slots are kept for the entries to come";
  ASSERT_NO_FATAL_FAILURE(model.Check(0, 100));
  for (std::int64_t value = 50; value < 150; ++value)
    ASSERT_NO_FATAL_FAILURE(model.Add(value));
  ASSERT_NO_FATAL_FAILURE(model.Check(0, 150));
}

struct TagCase {
  std::uint64_t hash;
  std::uint32_t tag;
};

TEST(KeyIndexTest, ATagIsTheLowHalfWithTheHighHalfMixedIn) {
  const TagCase cases[] = {
      {0, 0},
      {5, 5},
      {0xFFFFFFFFu, 0xFFFFFFFFu},             // below 2^32: the hash itself
      {std::uint64_t{1} << 32, 0x9E3779B9u},  // the high half times the odd multiplier
      {(std::uint64_t{1} << 32) | 5, 0x9E3779B9u ^ 5u},
      {std::uint64_t{2} << 32, 0x9E3779B9u * 2u},
  };
  for (const TagCase& test : cases)
    EXPECT_EQ(KeyIndex::TagOf(static_cast<std::size_t>(test.hash)), test.tag) << test.hash;
}

}  // namespace
}  // namespace brackenmoor::common::detail
