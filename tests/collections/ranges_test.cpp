// The collections as C++ ranges: iteration, the version check of their iterators, the
// constructors from initializer lists and ranges, and the batch operations over ranges.
#include <algorithm>
#include <functional>
#include <iterator>
#include <ranges>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "support/collection_recorders.h"

namespace brackenmoor::common::testing {
namespace {

using platform::Box;
using platform::CollectionBase;
using platform::IList;
using platform::InvalidOperationException;
using platform::Unbox;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// clang before 15 cannot compile libstdc++ 12's views at all (std::views over a std::vector
// fail alike); with that pair the cases that use views are left to the other compilers.
#if !(defined(__clang__) && __clang_major__ < 15 && defined(_GLIBCXX_RELEASE))
#define BRACKENMOOR_TEST_STD_VIEWS 1
#endif

// A single-pass range that makes its items as it is walked: Box(0), Box(1), ... Box(n - 1).
class Counting {
 public:
  class iterator {
   public:
    using iterator_concept = std::input_iterator_tag;
    using value_type = ObjectRef;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(Counting* owner) : _owner(owner) {}
    ObjectRef operator*() const { return Box(_owner->_next); }
    iterator& operator++() {
      ++_owner->_next;
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return _owner->_next == _owner->_count; }

   private:
    Counting* _owner = nullptr;
  };

  explicit Counting(int count) : _count(count) {}
  iterator begin() { return iterator(this); }
  std::default_sentinel_t end() { return {}; }

 private:
  int _next = 0;
  int _count;
};
static_assert(std::ranges::input_range<Counting> && !std::ranges::forward_range<Counting>);

// A plain range over a collection, not a sequence of the platform: it reads the collection
// when it is walked.
struct Over {
  const CollectionBase& collection;
  auto begin() const { return collection.begin(); }
  auto end() const { return collection.end(); }
};

template <class C>
constexpr bool kReadOnlyRandomAccessRangeOfItems =
    std::ranges::random_access_range<C>&& std::ranges::random_access_range<const C>&&
        std::ranges::sized_range<const C>&& std::ranges::common_range<const C>&&
            std::same_as<std::ranges::range_value_t<const C>, ObjectRef>&&
                std::same_as<std::ranges::range_reference_t<C>, const ObjectRef&> &&
    !std::ranges::output_range<C, ObjectRef>;

static_assert(kReadOnlyRandomAccessRangeOfItems<CollectionBase>);
static_assert(kReadOnlyRandomAccessRangeOfItems<BindingCollectionBase>);
static_assert(kReadOnlyRandomAccessRangeOfItems<BindingList>);
static_assert(kReadOnlyRandomAccessRangeOfItems<OrderedSet>);
static_assert(std::random_access_iterator<CollectionBase::const_iterator>);

std::vector<int> Numbers(const CollectionBase& collection) {
  std::vector<int> numbers;
  for (const ObjectRef& item : collection)
    numbers.push_back(item ? Unbox<std::int32_t>(item) : -1);
  return numbers;
}

TEST(RangesTest, RangeForAlgorithmsAndViewsSeeTheItemsInOrder) {
  OrderedSet set{Box(3), Box(1), nullptr, Box(2), Box(1)};
  EXPECT_THAT(Numbers(set), ElementsAre(3, 1, -1, 2));
  EXPECT_EQ(set.size(), 4u);
  EXPECT_FALSE(set.empty());
  EXPECT_TRUE(OrderedSet().empty());

  // A sorted copy; the set keeps its order.
  std::vector<ObjectRef> copy(set.begin(), set.end());
  std::erase(copy, nullptr);
  std::ranges::sort(copy, {}, [](const ObjectRef& item) { return Unbox<std::int32_t>(item); });
  EXPECT_THAT(Texts(copy), ElementsAre("1", "2", "3"));
  EXPECT_THAT(Numbers(set), ElementsAre(3, 1, -1, 2));

#ifdef BRACKENMOOR_TEST_STD_VIEWS
  auto numbers = set | std::views::filter([](const ObjectRef& item) { return item != nullptr; }) |
                 std::views::transform([](const ObjectRef& item) { return Text(item); }) |
                 std::views::reverse;
  EXPECT_THAT(std::vector(numbers.begin(), numbers.end()), ElementsAre("2", "1", "3"));
#endif
  const auto two = std::ranges::find_if(
      set, [](const ObjectRef& item) { return platform::Equals(item, Box(2)); });
  EXPECT_EQ(two - set.begin(), 3);
  EXPECT_EQ(std::ranges::count(set, nullptr), 1);
}

TEST(RangesTest, TheIndexerAndIteratorArithmeticReadWithoutCopies) {
  const BindingList list{Box(10), Box(11), Box(12), Box(13)};
  EXPECT_EQ(list[2].get(), list.Item(2).get());
  EXPECT_THROW(list[4], platform::ArgumentOutOfRangeException);
  EXPECT_THROW(list[static_cast<std::size_t>(-1)], platform::ArgumentOutOfRangeException);

  auto it = list.begin();
  EXPECT_EQ(Text(*(it + 3)), "13");
  EXPECT_EQ(Text(*(2 + it)), "12");
  EXPECT_EQ(Text(it[1]), "11");
  EXPECT_EQ(list.end() - list.begin(), 4);
  EXPECT_TRUE(it < list.end());
  it += 4;
  EXPECT_EQ(it, list.end());
  EXPECT_EQ(Text(*--it), "13");
  EXPECT_EQ(Text(*it--), "13");
  EXPECT_EQ(it->get(), list[2].get());
  // Past the ends there is no item.
  EXPECT_THROW(*list.end(), platform::ArgumentOutOfRangeException);
  EXPECT_THROW(*(list.begin() - 1), platform::ArgumentOutOfRangeException);
}

// Every change bumps the collection's version; every use of an older iterator but comparison
// and distance raises, as the enumerator's MoveNext does.
TEST(RangesTest, AnIteratorUsedAfterAChangeRaises) {
  struct Change {
    const char* name;
    std::function<void(OrderedSet&)> make;
  };
  const Change changes[] = {
      {"Add", [](OrderedSet& s) { s.Add(Box(9)); }},
      {"Remove", [](OrderedSet& s) { s.Remove(s[0]); }},
      {"Clear", [](OrderedSet& s) { s.Clear(); }},
      {"SetItems with the same items",
       [](OrderedSet& s) { s.SetItems(std::vector<ObjectRef>(s.begin(), s.end())); }},
      {"IList::SetItem", [](OrderedSet& s) { static_cast<IList&>(s).SetItem(1, Box(9)); }},
      {"IList::Insert", [](OrderedSet& s) { static_cast<IList&>(s).Insert(3, Box(9)); }},
      {"IList::RemoveAt", [](OrderedSet& s) { static_cast<IList&>(s).RemoveAt(2); }},
      {"an append that a subscriber undoes",
       [](OrderedSet& s) {
         ListChangedRecorder failing(s);
         failing.during = [](const ListChangedEventArgs&) { throw TestError("refused"); };
         EXPECT_THROW(s.Add(Box(9)), TestError);
         EXPECT_EQ(s.size(), 3u);
       }},
  };
  const std::pair<const char*, std::function<void(CollectionBase::const_iterator)>> uses[] = {
      {"*", [](CollectionBase::const_iterator it) { (void)*it; }},
      {"->", [](CollectionBase::const_iterator it) { (void)it->get(); }},
      {"[]", [](CollectionBase::const_iterator it) { (void)it[0]; }},
      {"++", [](CollectionBase::const_iterator it) { ++it; }},
      {"--", [](CollectionBase::const_iterator it) { --it; }},
      {"+=", [](CollectionBase::const_iterator it) { it += 1; }},
      {"-", [](CollectionBase::const_iterator it) { (void)(it - 1); }},
  };
  for (const auto& change : changes) {
    OrderedSet set{Box(1), Box(2), Box(3)};
    const auto begin = set.begin();
    const auto middle = begin + 1;
    change.make(set);
    for (const auto& [use, apply] : uses)
      EXPECT_THROW(apply(middle), InvalidOperationException) << change.name << ", " << use;
    EXPECT_EQ(middle - begin, 1) << change.name;
    EXPECT_TRUE(begin < middle) << change.name;
    // Iterators taken afterwards read the new items.
    EXPECT_EQ(std::ranges::distance(set), static_cast<std::ptrdiff_t>(set.size())) << change.name;
  }
}

TEST(RangesTest, WhatChangesNothingLeavesIteratorsValid) {
  OrderedSet set{Box(1), Box(2)};
  const auto it = set.begin() + 1;
  set.Add(Box(2));     // present: ignored
  set.Remove(Box(7));  // not held: ignored
  set.ResumeChangeNotification();
  EXPECT_EQ(Text(*it), "2");
}

TEST(RangesTest, ARangeForThatChangesTheCollectionRaisesAtItsNextStep) {
  BindingList list{Box(1), Box(2)};
  std::vector<std::string> seen;
  // The change comes on the last item: the loop must not end as if nothing happened.
  EXPECT_THROW(
      {
        for (const ObjectRef& item : list) {
          seen.push_back(Text(item));
          if (Text(item) == "2")
            list.Add(Box(3));
        }
      },
      InvalidOperationException);
  EXPECT_THAT(seen, ElementsAre("1", "2"));
}

TEST(RangesTest, ConstructorsTakeInitializerListsRangesAndSequences) {
  const std::vector<ObjectRef> items{Box(1), nullptr, Box(1)};
  EXPECT_THAT(Texts(BindingList{Box(1), nullptr, Box(1)}.GetItems()),
              ElementsAre("1", "null", "1"));
  EXPECT_THAT(Texts(BindingList(items).GetItems()), ElementsAre("1", "null", "1"));
  EXPECT_THAT(Texts(OrderedSet{Box(1), nullptr, Box(1)}.GetItems()), ElementsAre("1", "null"));
  EXPECT_THAT(Texts(OrderedSet(items).GetItems()), ElementsAre("1", "null"));
  // A single-pass range, whose elements are made as it is walked.
  EXPECT_THAT(Texts(BindingList(Counting(3)).GetItems()), ElementsAre("0", "1", "2"));
#ifdef BRACKENMOOR_TEST_STD_VIEWS
  std::istringstream text("4 5 4");
  EXPECT_THAT(Texts(OrderedSet(std::views::istream<int>(text) |
                               std::views::transform([](int i) { return Box(i); }))
                        .GetItems()),
              ElementsAre("4", "5"));
#endif
  // A range of references to a class derived from Object.
  struct Widget final : platform::Object {};
  const std::vector<std::shared_ptr<Widget>> objects{std::make_shared<Widget>()};
  EXPECT_EQ(BindingList(objects)[0], objects[0]);
  // Another collection is a sequence, walked through its enumerator.
  const OrderedSet set{Box(7), Box(8)};
  EXPECT_THAT(Texts(BindingList(set).GetItems()), ElementsAre("7", "8"));
  EXPECT_THAT(Texts(OrderedSet(BindingList{Box(8), Box(8)}).GetItems()), ElementsAre("8"));
  EXPECT_TRUE(BindingList{}.empty());
}

TEST(RangesTest, AConstructedSetHasItsKeyIndexReady) {
  OrderedSet set{Box(u"a"), Box(u"b"), Box(u"c")};
  EXPECT_TRUE(set.Contains(Box(u"b")));
  EXPECT_EQ(set.IndexOf(Box(u"c")), 2);
  set.Remove(Box(u"a"));
  set.Add(Box(u"b"));
  EXPECT_THAT(Texts(set.GetItems()), ElementsAre("b", "c"));
}

// A derived class's overrides cannot run while the base is being constructed: the base's own
// steps fill it. Afterwards the derived class's GetKey and Add are the ones used.
class CaseBlindSet : public OrderedSet {
 public:
  using OrderedSet::OrderedSet;

 protected:
  ObjectRef GetKey(const ObjectRef& item) const override {
    std::u16string text = item->ToString();
    for (auto& c : text)
      c = static_cast<char16_t>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
    return Box(text);
  }
};

class CountingList : public BindingList {
 public:
  using BindingList::BindingList;
  int adds = 0;
  void Add(ObjectRef value) override {
    ++adds;
    BindingList::Add(std::move(value));
  }
};

TEST(RangesTest, ConstructorsFillWithTheBaseStepsAndLeaveTheDerivedOnesInForceAfterwards) {
  CaseBlindSet set{Box(u"a"), Box(u"A")};  // keyed by the items themselves: both stay
  EXPECT_THAT(Texts(set.GetItems()), ElementsAre("a", "A"));
  set.Add(Box(u"b"));
  set.Add(Box(u"B"));  // the derived key: the same as b's
  EXPECT_THAT(Texts(set.GetItems()), ElementsAre("a", "A", "b"));

  CountingList list{Box(1), Box(2)};
  EXPECT_EQ(list.adds, 0);
  list.AddItems({Box(3)});
  EXPECT_EQ(list.adds, 1);
}

// Logs the sequence form of each batch operation before running the base's.
class AuditedList : public BindingList {
 public:
  using BindingList::AddItems;
  using BindingList::RemoveItems;
  using BindingList::SetItems;
  std::vector<std::string> log;

  void AddItems(const platform::IEnumerable& items) override {
    log.push_back("AddItems");
    BindingList::AddItems(items);
  }
  void RemoveItems(const platform::IEnumerable& items) override {
    log.push_back("RemoveItems");
    BindingList::RemoveItems(items);
  }
  void SetItems(const platform::IEnumerable& items) override {
    log.push_back("SetItems");
    BindingList::SetItems(items);
  }
  void Add(ObjectRef value) override {
    log.push_back("Add " + Text(value));
    BindingList::Add(std::move(value));
  }
};

TEST(RangesTest, BatchesOverRangesRunTheSequenceFormsWithTheirOneReset) {
  AuditedList list;
  ListChangedRecorder recorder(list, &list.log);
  list.SetItems(std::vector{Box(1), Box(2)});
  list.AddItems({Box(3), Box(1)});
  list.RemoveItems(Counting(3));  // 0 is not held; 1 and 2 are removed
  list.AddItems(std::vector<ObjectRef>{});
  EXPECT_THAT(list.log,
              ElementsAre("SetItems", "Add 1", "Add 2", "Reset 0", "AddItems", "Add 3", "Add 1",
                          "Reset 0", "RemoveItems", "Reset 0", "AddItems", "Reset 0"));
  EXPECT_THAT(Texts(list.GetItems()), ElementsAre("3", "1"));

  OrderedSet set;
  ListChangedRecorder setRecorder(set);
  set.SetItems({Box(1), Box(2), Box(1)});
  set.AddItems(std::vector{Box(3), Box(2)});
  set.RemoveItems({Box(1)});
  EXPECT_THAT(setRecorder.Take(), ElementsAre("Reset 0", "Reset 0", "Reset 0"));
  EXPECT_THAT(Texts(set.GetItems()), ElementsAre("2", "3"));
}

TEST(RangesTest, ARangeOverTheCollectionItselfBehavesAsTheCollectionAsASequence) {
  BindingList list{Box(1), Box(2)};
  ListChangedRecorder recorder(list);
  list.SetItems(Over{list});  // cleared before the walk: nothing to add
  EXPECT_TRUE(list.empty());
  list.AddItems({Box(1)});
  recorder.Take();
  EXPECT_THROW(list.AddItems(Over{list}), InvalidOperationException);
  EXPECT_THAT(Texts(list.GetItems()), ElementsAre("1", "1"));
  EXPECT_THAT(recorder.Take(), ElementsAre("Reset 0"));
}

TEST(RangesTest, ARangeEnumerableKeepsTheEnumeratorContract) {
  std::vector<ObjectRef> items{Box(1), nullptr};
  const platform::RangeEnumerable sequence(items);
  const auto enumerator = sequence.GetEnumerator();
  EXPECT_THROW(enumerator->Current(), InvalidOperationException);
  ASSERT_TRUE(enumerator->MoveNext());
  const ObjectRef& first = enumerator->Current();
  items[0] = Box(7);  // Current is a copy: what the range does meanwhile does not reach it
  EXPECT_EQ(Text(first), "1");
  ASSERT_TRUE(enumerator->MoveNext());
  EXPECT_EQ(enumerator->Current(), nullptr);
  EXPECT_FALSE(enumerator->MoveNext());
  EXPECT_FALSE(enumerator->MoveNext());
  EXPECT_THROW(enumerator->Current(), InvalidOperationException);
  // Each enumerator walks the range afresh.
  const auto second = sequence.GetEnumerator();
  ASSERT_TRUE(second->MoveNext());
  EXPECT_EQ(Text(second->Current()), "7");
}

// A class that is both a sequence and a range: the batch operations take it as a sequence, so
// that its own enumerator is asked.
class SequenceAndRange final : public platform::IEnumerable {
 public:
  explicit SequenceAndRange(std::vector<std::string>& log) : _log(log) {}
  std::unique_ptr<platform::IEnumerator> GetEnumerator() const override {
    _log.push_back("GetEnumerator");
    return platform::SpanEnumerable(_items).GetEnumerator();
  }
  auto begin() const {
    _log.push_back("begin");
    return _items.begin();
  }
  auto end() const { return _items.end(); }

 private:
  std::vector<ObjectRef> _items{Box(1)};
  std::vector<std::string>& _log;
};

TEST(RangesTest, ASequenceThatIsAlsoARangeIsWalkedThroughItsEnumerator) {
  std::vector<std::string> log;
  const SequenceAndRange items(log);
  static_assert(std::ranges::input_range<const SequenceAndRange>);
  BindingList list(items);
  OrderedSet set(items);
  list.AddItems(items);
  set.SetItems(items);
  EXPECT_THAT(log, ElementsAre("GetEnumerator", "GetEnumerator", "GetEnumerator", "GetEnumerator"));
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace brackenmoor::common::testing
