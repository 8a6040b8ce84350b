// BindingListOf<T> and OrderedSetOf<T>: typed members over values and objects, the refusal of
// items of another type through every door, iteration, and the notifications, which are those
// of the untyped classes.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ranges>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list_of.h"
#include "brackenmoor/common/ordered_set_of.h"
#include "brackenmoor/common/scoped_list_changed_subscription.h"
#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/component_model/binding_list.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"
#include "support/collection_recorders.h"

namespace brackenmoor::common::testing {
namespace {

using platform::ArgumentException;
using platform::ArgumentNullException;
using platform::Box;
using platform::IBindingList;
using platform::IList;
using platform::InvalidOperationException;
using platform::SpanEnumerable;
using platform::Unbox;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Item class for the object-typed collections. The tests hold it through shared_ptr and tell items
// apart by address, since it declares no equality of its own.
class Person : public platform::Object {
 public:
  explicit Person(std::string name) : name(std::move(name)) {}
  std::string name;
};
// A class derived from the item type: a collection of Person must accept it, both from typed calls
// and through the untyped ones.
class Student final : public Person {
 public:
  using Person::Person;
};
// Shares just the Object base with Person. It therefore compiles as an argument wherever an
// ObjectRef is taken, and its refusal has to come at run time.
class Robot final : public platform::Object {};

// Random access is what lets the tests below write list.begin()[i] as well as list[i].
static_assert(std::ranges::random_access_range<const OrderedSetOf<int>>);
static_assert(std::ranges::random_access_range<const BindingListOf<std::string>>);
static_assert(std::ranges::random_access_range<const OrderedSetOf<Person>>);
// An int is read by reference to a const value, so reading it makes no copy.
static_assert(std::is_same_v<std::ranges::range_reference_t<const OrderedSetOf<int>>, const int&>);
// Texts come by value instead: a std::string item is held as boxed UTF-16, so its UTF-8 form has
// to be made at each read and there is no stored string to refer to.
static_assert(
    std::is_same_v<std::ranges::range_reference_t<const BindingListOf<std::string>>, std::string>);
// Objects come as plain pointers, which carry no ownership; Item is the member that gives a
// shared_ptr.
static_assert(std::is_same_v<std::ranges::range_reference_t<const BindingListOf<Person>>, Person*>);
// Each is the untyped class.
static_assert(std::is_base_of_v<BindingList, BindingListOf<int>>);
static_assert(std::is_base_of_v<OrderedSet, OrderedSetOf<int>>);
// What is not boxable is not a typed collection's item type.
static_assert(!CollectionItemType<char>);
// The item type must be named without const; int itself is accepted.
static_assert(!CollectionItemType<const int>);
// For objects the item type is the class, Person, and not the pointer that is passed to Add.
static_assert(!CollectionItemType<std::shared_ptr<Person>>);

// Copies what iteration gives into a vector that can be compared with expected values. The element
// type is the range's value type, so for std::string it holds the UTF-8 texts.
template <class Range>
auto Values(const Range& range) {
  std::vector<std::ranges::range_value_t<Range>> values;
  // The forwarding reference binds to both kinds of iterator result: references, as for int, and
  // temporaries, as for std::string.
  for (auto&& value : range)
    values.push_back(value);
  return values;
}

// Three distinct values of each value type, and the box type that holds them.
template <class T>
struct Samples;
template <>
struct Samples<int> {
  static std::vector<int> Get() { return {7, -1, 0}; }
};
template <>
struct Samples<std::int64_t> {
  // 1LL << 40 does not fit in 32 bits, so a path that narrowed the value to int would give back
  // something else.
  static std::vector<std::int64_t> Get() { return {1LL << 40, -5, 0}; }
};
template <>
struct Samples<std::uint8_t> {
  // 255 is the largest value of the type; read as a signed byte it would come back as -1.
  static std::vector<std::uint8_t> Get() { return {255, 1, 0}; }
};
template <>
struct Samples<double> {
  // 1e300 is beyond the range of float, so a value passed through float would not survive.
  static std::vector<double> Get() { return {1.5, -0.25, 1e300}; }
};
template <>
struct Samples<bool> {
  // Two samples, as bool has no third value. The typed tests therefore index no further than
  // samples[1] and take every other position and count from samples.size().
  static std::vector<bool> Get() { return {true, false}; }
};
template <>
struct Samples<char16_t> {
  // The last sample is a lone surrogate, which is a valid char16_t but not a character by itself;
  // it must be kept as a plain code unit.
  static std::vector<char16_t> Get() { return {u'a', u'\u00e9', u'\xd800'}; }
};
template <>
struct Samples<std::u16string> {
  static std::vector<std::u16string> Get() { return {u"one", u"", u"Gr\u00fc\u00dfe"}; }
};
template <>
struct Samples<std::string> {
  static std::vector<std::string> Get() {
    // The literal is split before the final e because a hex escape takes in every hex digit that
    // follows: written together, \x9fe would be read as one escape. The bytes are the UTF-8 form
    // of the last UTF-16 sample.
    return {"one", "",
            "Gr\xc3\xbc\xc3\x9f"
            "e"};
  }
};

// An empty fixture: each TYPED_TEST below is instantiated once for each entry of ValueTypes, and a
// type added there needs a Samples specialization too.
template <class T>
class TypedValues : public ::testing::Test {};
using ValueTypes = ::testing::Types<int, std::int64_t, std::uint8_t, double, bool, char16_t,
                                    std::u16string, std::string>;
TYPED_TEST_SUITE(TypedValues, ValueTypes);

TYPED_TEST(TypedValues, BindingListOfHoldsReadsAndFindsValues) {
  const auto samples = Samples<TypeParam>::Get();
  BindingListOf<TypeParam> list;
  for (const auto& value : samples)
    list.Add(value);
  // With int the list is now 7, -1, 0, 7.
  list.Add(samples[0]);  // duplicates stay
  auto expected = samples;
  expected.push_back(samples[0]);
  EXPECT_EQ(Values(list), expected);
  // The three ways to read by position, subscript, Item and iterator offset, must agree at each
  // index.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(list[i], expected[i]);
    EXPECT_EQ(list.Item(static_cast<std::int32_t>(i)), expected[i]);
    EXPECT_EQ(list.begin()[static_cast<std::ptrdiff_t>(i)], expected[i]);
  }
  EXPECT_TRUE(list.Contains(samples[1]));
  EXPECT_EQ(list.IndexOf(samples[1]), 1);
  list.Remove(samples[0]);  // the first of the two
  // Taking out the first copy moves the rest down by one. With int, 7, -1, 0, 7 becomes -1, 0, 7,
  // and 7 is found at 2, which is 3 - 1; with bool the position is 1.
  EXPECT_EQ(list.IndexOf(samples[0]), static_cast<std::int32_t>(samples.size()) - 1);
  // Set replaces the whole content with the one value.
  list.Set(samples[1]);
  EXPECT_EQ(Values(list), std::vector<TypeParam>{samples[1]});
  // The items are the boxes that the untyped classes hold: Box of the same value.
  EXPECT_TRUE(static_cast<BindingList&>(list).Contains(Box(samples[1])));
}

TYPED_TEST(TypedValues, OrderedSetOfKeepsTheFirstOfEqualValues) {
  const auto samples = Samples<TypeParam>::Get();
  OrderedSetOf<TypeParam> set;
  for (const auto& value : samples) {
    set.Add(value);
    // The second add of an equal value is absorbed without an error.
    set.Add(value);
  }
  // The values come again in reverse order. All are held already, so neither the content nor the
  // order may change: an item keeps the position of its first add.
  set.AddItems(std::vector<TypeParam>(samples.rbegin(), samples.rend()));
  EXPECT_EQ(Values(set), samples);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_TRUE(set.Contains(samples[i]));
    EXPECT_EQ(set.IndexOf(samples[i]), static_cast<std::int32_t>(i));
  }
  set.Remove(samples[0]);
  EXPECT_FALSE(set.Contains(samples[0]));
  // The positions after a removed item must move down too: the value that was at 1 is now found at
  // 0.
  EXPECT_EQ(set.IndexOf(samples[1]), 0);
  // The braces make a batch of one value. With the removal above, two items are gone, which leaves
  // one for most types and none for bool.
  set.RemoveItems({samples[1]});
  EXPECT_EQ(set.Count(), static_cast<std::int32_t>(samples.size()) - 2);
}

TEST(TypedCollections, InitializerListsKeepOrAbsorbDuplicates) {
  const OrderedSetOf<int> set{1, 2, 2, 3, 1};
  EXPECT_THAT(Values(set), ElementsAre(1, 2, 3));
  const BindingListOf<int> list{1, 2, 2, 3, 1};
  EXPECT_THAT(Values(list), ElementsAre(1, 2, 2, 3, 1));
  const OrderedSetOf<std::string> texts{"b", "a", "b"};
  EXPECT_THAT(Values(texts), ElementsAre("b", "a"));
  const OrderedSetOf<double> doubles{0.0, -0.0, 1.0};  // 0 equals -0, as boxes compare
  EXPECT_EQ(doubles.Count(), 2);

  OrderedSetOf<int> batch;
  batch.AddItems({4, 4, 5});
  // The batch replaces 4 and 5, and its second 6 is absorbed, which leaves 6, 7.
  batch.SetItems({6, 7, 6});
  EXPECT_THAT(Values(batch), ElementsAre(6, 7));
  // 8 is not held, and a batch removal passes over such a value without raising.
  batch.RemoveItems({6, 8});
  EXPECT_THAT(Values(batch), ElementsAre(7));
}

TEST(TypedCollections, ConstructionFromRangesAndSequences) {
  const std::vector<int> numbers{3, 1, 3};
  const OrderedSetOf<int> fromRange(numbers);
  EXPECT_THAT(Values(fromRange), ElementsAre(3, 1));
  // The set has already absorbed the second 3, so the list receives two items even though a list
  // would keep duplicates.
  const BindingListOf<int> fromSequence(fromRange);  // an IEnumerable: the same boxes
  EXPECT_THAT(Values(fromSequence), ElementsAre(3, 1));
  // The untyped subscripts give the held references and not the ints, so this compares the boxes
  // themselves.
  EXPECT_EQ(static_cast<const BindingList&>(fromSequence)[1],
            static_cast<const OrderedSet&>(fromRange)[1]);
}

TEST(TypedCollections, UTF8TextsAreHeldAsBoxedUTF16Texts) {
  BindingListOf<std::string> list{
      "Gr\xc3\xbc\xc3\x9f"
      "e"};
  // Reading through the untyped base skips the conversion to UTF-8 and shows the box as it is
  // stored.
  const platform::ObjectRef held = static_cast<BindingList&>(list).Item(0);
  EXPECT_EQ(Unbox<std::u16string>(held), u"Gr\u00fc\u00dfe");
  EXPECT_EQ(list[0],
            "Gr\xc3\xbc\xc3\x9f"
            "e");
  // A boxed UTF-16 text put in through the untyped surface is read as UTF-8.
  static_cast<BindingList&>(list).Add(Box(u"\u20ac"));
  // The single UTF-16 unit U+20AC becomes three bytes in UTF-8.
  EXPECT_EQ(list[1], "\xe2\x82\xac");
}

TEST(TypedCollections, ObjectsAreReadAsPointersAndOwnedThroughItem) {
  auto ann = std::make_shared<Person>("Ann");
  auto bob = std::make_shared<Student>("Bob");
  // One list mixes the item class, a derived class and null; null is an ordinary item here and
  // takes position 2.
  BindingListOf<Person> people{ann, bob, nullptr};
  std::vector<std::string> names;
  for (Person* person : people)
    names.push_back(person ? person->name : "null");
  EXPECT_THAT(names, ElementsAre("Ann", "Bob", "null"));
  EXPECT_EQ(people[1], bob.get());
  const std::shared_ptr<Person> owned = people.Item(1);
  EXPECT_EQ(owned, bob);
  // Pointers that share one control block report the same count. A second, separate owner of the
  // same object would have a count of its own and would delete the object twice.
  EXPECT_EQ(owned.use_count(), bob.use_count());  // shares the ownership
  EXPECT_EQ(people.Item(2), nullptr);
  EXPECT_TRUE(people.Contains(bob));
  EXPECT_EQ(people.IndexOf(bob), 1);
  people.Remove(ann);
  EXPECT_EQ(people.Count(), 2);

  OrderedSetOf<Person> set{ann, ann, nullptr, nullptr};
  set.Add(std::make_shared<Student>("Cy"));
  // A range of pointers to the derived class is accepted without a cast. The set is then ann,
  // null, Cy, bob, as the repeated ann, null and bob are each absorbed.
  set.AddItems(std::vector<std::shared_ptr<Student>>{bob, bob});
  ASSERT_EQ(set.Count(), 4);
  EXPECT_EQ(set[0], ann.get());
  EXPECT_EQ(set[1], nullptr);
  EXPECT_EQ(set[3], bob.get());
  // Null counts as a value that can be looked up: the first of the two nulls was kept, behind ann.
  EXPECT_EQ(set.IndexOf(nullptr), 1);
}

// A door through which an item reaches the collection, seen as the untyped class or the contract.
struct Door {
  std::string name;
  bool batch;  // a batch ends with its reset, also when it fails
  // Takes the item as an ObjectRef, so the compiler cannot reject a wrong type and the collection
  // must do so when it runs.
  std::function<void(BindingCollectionBase& untyped, const platform::ObjectRef& item)> put;
};

// Lists the ways in for one untyped class. Untyped must be the untyped base of the collection
// handed to put, as the downcasts are static_casts that nothing checks. A new member that lets
// items in needs a row here to be covered by the refusal tests.
template <class Untyped>
std::vector<Door> Doors() {
  return {
      {"Add", false, [](auto& c, const auto& item) { static_cast<Untyped&>(c).Add(item); }},
      {"AddItems", true,
       [](auto& c, const auto& item) {
         // This row passes an IEnumerable sequence and the next one a plain range; they are
         // separate rows because the two reach AddItems by different parameter types.
         static_cast<Untyped&>(c).AddItems(SpanEnumerable({item}));
       }},
      {"AddItems over a range", true,
       [](auto& c, const auto& item) {
         static_cast<Untyped&>(c).AddItems(std::vector<platform::ObjectRef>{item});
       }},
      {"SetItems", true,
       [](auto& c, const auto& item) {
         static_cast<Untyped&>(c).SetItems(SpanEnumerable({item}));
       }},
      {"Set", true, [](auto& c, const auto& item) { static_cast<Untyped&>(c).Set(item); }},
      {"IList::Add", false, [](auto& c, const auto& item) { static_cast<IList&>(c).Add(item); }},
      {"IList::Insert", false,
       [](auto& c, const auto& item) { static_cast<IList&>(c).Insert(0, item); }},
      {"IList::SetItem", false,
       [](auto& c, const auto& item) { static_cast<IList&>(c).SetItem(0, item); }},
      {"IBindingList", false,
       [](auto& c, const auto& item) { static_cast<IBindingList&>(c).Add(item); }},
  };
}

// Runs every door with `item` on a collection holding `held`, and expects the refusal `Error`
// with nothing changed and nothing notified.
template <class Error, class Collection, class Untyped>
void ExpectRefusedEverywhere(const platform::ObjectRef& item, const std::string& expectedType,
                             const std::function<void(Collection&)>& fill,
                             const std::string& notADoor = {}) {
  // Each door gets a fresh collection, so what one of them clears does not affect the next.
  for (const Door& door : Doors<Untyped>()) {
    if (door.name == notADoor)
      continue;
    SCOPED_TRACE(door.name);
    Collection collection;
    // The fill must leave at least one item, since the IList::SetItem door writes to position 0.
    fill(collection);
    const std::vector<platform::ObjectRef> before(
        static_cast<const BindingCollectionBase&>(collection).begin(),
        static_cast<const BindingCollectionBase&>(collection).end());
    // Attached after the fill, so that the filling's own notifications are not among the records.
    ListChangedRecorder recorder(collection);
    try {
      door.put(collection, item);
      // Reached when put returns normally. An exception of a type other than Error is not caught
      // here: it leaves the function and fails the test, and the remaining doors are not run.
      ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), HasSubstr(expectedType));
    }
    const std::vector<platform::ObjectRef> after(
        static_cast<const BindingCollectionBase&>(collection).begin(),
        static_cast<const BindingCollectionBase&>(collection).end());
    // A batch that clears first (SetItems, Set) has cleared when the item is refused.
    if (door.name != "SetItems" && door.name != "Set") {
      EXPECT_EQ(after, before);
    }
    // A refused AddItems still gives its single "Reset 0", though the items are unchanged; a
    // refused Add or Insert gives no record at all.
    EXPECT_EQ(recorder.Take(),
              door.batch ? std::vector<std::string>{"Reset 0"} : std::vector<std::string>{});
    // Checked for SetItems and Set as well, whose content is not compared above: whatever is left,
    // the refused item must not be in it.
    for (const auto& held : after)
      EXPECT_NE(held, item);
  }
}

TEST(TypedCollections, ItemsOfAnotherTypeAreRefusedThroughEveryDoor) {
  const auto fillInts = [](auto& c) { c.AddItems({1, 2}); };
  ExpectRefusedEverywhere<ArgumentException, BindingListOf<int>, BindingList>(
      Box(1.5), "brackenmoor::platform::Int32", fillInts);
  // The number 1 would fit in an int, but its box is of another type, and boxes are not converted
  // on the way in.
  ExpectRefusedEverywhere<ArgumentException, OrderedSetOf<int>, OrderedSet>(
      Box(std::int64_t{1}), "brackenmoor::platform::Int32", fillInts);
  // The expected name is that of the boxed UTF-16 text, which is what a list of std::string holds.
  ExpectRefusedEverywhere<ArgumentException, BindingListOf<std::string>, BindingList>(
      Box(1), "brackenmoor::platform::String", [](auto& c) { c.Add("x"); });
  const auto fillPeople = [](auto& c) { c.Add(std::make_shared<Person>("Ann")); };
  ExpectRefusedEverywhere<ArgumentException, BindingListOf<Person>, BindingList>(
      std::make_shared<Robot>(), "Person", fillPeople);
  // A boxed text with a person's name is still not a Person.
  ExpectRefusedEverywhere<ArgumentException, OrderedSetOf<Person>, OrderedSet>(
      Box(u"Ann"), "Person", fillPeople);
}

TEST(TypedCollections, NullIsRefusedForValuesAndAcceptedForObjects) {
  const auto fillInts = [](auto& c) { c.AddItems({1, 2}); };
  // BindingList's Set(null) clears and adds nothing.
  ExpectRefusedEverywhere<ArgumentNullException, BindingListOf<int>, BindingList>(
      nullptr, "brackenmoor::platform::Int32", fillInts, "Set");
  // Covers the door that the call above leaves out: Set(null) on a list of ints does not raise,
  // and the list ends empty.
  BindingListOf<int> cleared{1};
  static_cast<BindingList&>(cleared).Set(nullptr);
  EXPECT_EQ(cleared.Count(), 0);
  // No door is left out for the set: unlike BindingList's, its Set passes null on as an item, so
  // it is refused there too.
  ExpectRefusedEverywhere<ArgumentNullException, OrderedSetOf<std::u16string>, OrderedSet>(
      nullptr, "brackenmoor::platform::String", [](auto& c) { c.Add(u"a"); });
  for (const Door& door : Doors<BindingList>()) {
    SCOPED_TRACE(door.name);
    BindingListOf<Person> people{std::make_shared<Person>("Ann")};
    door.put(people, nullptr);
    // BindingList's Set(null) leaves the list empty, hence 0. Every other door leaves exactly one
    // null, for instance IList::SetItem, which puts it in Ann's place.
    EXPECT_EQ(std::ranges::count(people, nullptr), door.name == "Set" ? 0 : 1);
  }
  for (const Door& door : Doors<OrderedSet>()) {
    SCOPED_TRACE(door.name);
    OrderedSetOf<Person> people{std::make_shared<Student>("Ann")};
    door.put(people, std::make_shared<Student>("Bob"));  // a derived class is accepted
    door.put(people, nullptr);
    EXPECT_TRUE(std::ranges::count(people, nullptr) >= 1);
  }
}

// A derived typed list: every hook runs, and an override of OnValidate never meets an item that
// the list refuses.
class ValidatedList : public BindingListOf<int> {
 public:
  std::vector<std::string> log;

 protected:
  // Does not call the base version, yet wrong items are still refused: the type check does not
  // depend on an override passing the call on.
  void OnValidate(const platform::ObjectRef& value) override {
    log.push_back("OnValidate " + Text(value));
  }
  void OnInsertComplete(std::int32_t index, const platform::ObjectRef& value) override {
    log.push_back("OnInsertComplete " + std::to_string(index));
    // Passes the call on, so that the base's own work after an insert is still done.
    BindingListOf<int>::OnInsertComplete(index, value);
  }
};

TEST(TypedCollections, ADerivedListRunsItsHooksAndNeverSeesARefusedItem) {
  ValidatedList list;
  list.Add(5);
  EXPECT_THROW(static_cast<IList&>(list).Add(Box(u"5")), ArgumentException);
  EXPECT_THROW(static_cast<IList&>(list).Insert(0, nullptr), ArgumentNullException);
  // The two refused calls left no entry, so the refusal comes before OnValidate, and the log holds
  // just the accepted add.
  EXPECT_THAT(list.log, ElementsAre("OnValidate 5", "OnInsertComplete 0"));
  EXPECT_THAT(Values(list), ElementsAre(5));
}

// A derived typed list that replaces BindingList::Add sees the typed adds, also those of the
// batches, as a list derived from BindingList does.
class CountingList : public BindingListOf<int> {
 public:
  using BindingListOf<int>::Add;
  // Replaces the untyped virtual Add. The using-declaration above is needed because this
  // declaration would otherwise hide the typed Add, and list.Add(1) would not find it.
  void Add(platform::ObjectRef value) override {
    ++adds;
    // The qualified name calls the base version directly; an unqualified Add(value) would come
    // back to this override without end.
    BindingList::Add(std::move(value));
  }
  int adds = 0;
};

TEST(TypedCollections, ADerivedListsAddSeesTheTypedAdds) {
  CountingList list;
  list.Add(1);
  list.AddItems({2, 3});
  list.Set(4);
  // One for Add(1), two for the batch and one for Set(4): batches and Set pass each item through
  // the virtual Add.
  EXPECT_EQ(list.adds, 4);
  EXPECT_THAT(Values(list), ElementsAre(4));
}

// A derived typed set with keys of its own: the set asks its GetKey, as a derived OrderedSet's.
class ByParity : public OrderedSetOf<int> {
 protected:
  // Items with the same remainder count as equal. The remainder takes the sign of the item, so -3
  // would get the key -1 and not 1; the test keeps to positive numbers.
  platform::ObjectRef GetKey(const platform::ObjectRef& item) const override {
    return Box(Unbox<int>(item) % 2);
  }
};

TEST(TypedCollections, ADerivedSetKeysItemsByItsGetKey) {
  ByParity set;
  // 1 takes key 1 and 2 takes key 0; 3, 5 and 4 then meet a key already present and are absorbed.
  // The items are added after construction, as a virtual call made in a base constructor would not
  // reach this GetKey.
  set.AddItems({1, 3, 2, 5, 4});
  EXPECT_THAT(Values(set), ElementsAre(1, 2));
  // 7 was never added, but its key is 1, which the held item 1 has.
  EXPECT_TRUE(set.Contains(7));
}

TEST(TypedCollections, IteratorsRaiseAfterAChange) {
  OrderedSetOf<int> set{1, 2};
  auto it = set.begin();
  set.Add(3);
  // An iterator taken before a change raises both when read and when moved, even though the item
  // it stood on is still there.
  EXPECT_THROW(static_cast<void>(*it), InvalidOperationException);
  EXPECT_THROW(++it, InvalidOperationException);
  BindingListOf<Person> people{nullptr};
  auto at = people.begin();
  // A change made through the contract must end the iterators as well, not just one made by the
  // typed members.
  static_cast<IList&>(people).RemoveAt(0);
  EXPECT_THROW(static_cast<void>(*at), InvalidOperationException);
  // Positions are checked at both ends, by the subscript and by Item: 7 is past the three items,
  // and -1 is before the first.
  EXPECT_THROW(static_cast<void>(set[7]), platform::ArgumentOutOfRangeException);
  EXPECT_THROW(static_cast<void>(set.Item(-1)), platform::ArgumentOutOfRangeException);
}

TEST(TypedCollections, ScopedSubscriptionsTakeTypedCollections) {
  OrderedSetOf<int> set;
  std::vector<std::string> log;
  {
    const ScopedListChangedSubscription watching(
        set, [&](platform::Object&, const ListChangedEventArgs& e) { log.push_back(Describe(e)); });
    set.Add(1);
    // A duplicate changes nothing in the set, so it must not notify.
    set.Add(1);
  }
  // The subscription ended with the block, so this add is not logged.
  set.Add(2);
  EXPECT_THAT(log, ElementsAre("ItemAdded 0"));
}

// The same operations on a typed collection and on its untyped class give the same records.
template <class Typed, class Untyped>
void ExpectSameRecords(const std::function<void(Typed&)>& typed,
                       const std::function<void(Untyped&)>& untyped) {
  Typed a;
  Untyped b;
  ListChangedRecorder ra(a);
  ListChangedRecorder rb(b);
  typed(a);
  untyped(b);
  EXPECT_EQ(ra.Take(), rb.Take());
  // Compared as texts because the two collections hold separate boxes, whose references would
  // differ even for equal values.
  EXPECT_EQ(Texts(std::vector<platform::ObjectRef>(static_cast<const Untyped&>(a).begin(),
                                                   static_cast<const Untyped&>(a).end())),
            Texts(std::vector<platform::ObjectRef>(b.begin(), b.end())));
}

TEST(TypedCollections, ListChangedRecordsAreThoseOfTheUntypedClass) {
  ExpectSameRecords<BindingListOf<int>, BindingList>(
      [](auto& l) {
        l.Add(1);
        l.Add(2);
        l.Add(1);
        l.Remove(1);
        l.AddItems({3, 4});
        // The list is 2, 1, 3, 4 before this step and 2, 9, 1, 3, 4 after it; SetItem then turns
        // the first into 8.
        static_cast<IList&>(l).Insert(1, Box(9));
        static_cast<IList&>(l).SetItem(0, Box(8));
        l.RemoveItems(std::vector<int>{3});
        l.SuspendChangeNotification();
        // Added while notification is suspended, so that the records also cover what suspending
        // and resuming give.
        l.Add(5);
        l.ResumeChangeNotification();
        l.Set(6);
        l.SetItems({7, 7});
        l.Clear();
      },
      [](auto& l) {
        l.Add(Box(1));
        l.Add(Box(2));
        l.Add(Box(1));
        l.Remove(Box(1));
        l.AddItems({Box(3), Box(4)});
        static_cast<IList&>(l).Insert(1, Box(9));
        static_cast<IList&>(l).SetItem(0, Box(8));
        l.RemoveItems(std::vector<platform::ObjectRef>{Box(3)});
        l.SuspendChangeNotification();
        l.Add(Box(5));
        l.ResumeChangeNotification();
        l.Set(Box(6));
        l.SetItems({Box(7), Box(7)});
        l.Clear();
      });
  ExpectSameRecords<OrderedSetOf<std::u16string>, OrderedSet>(
      [](auto& s) {
        s.Add(u"a");
        s.Add(u"b");
        s.Add(u"a");
        s.Remove(u"a");
        // Not held: removing an absent text has to look the same in both classes.
        s.Remove(u"z");
        // The set holds b at this point, so the batch adds c and d and absorbs its b, which gives
        // b, c, d.
        s.AddItems({u"c", u"b", u"d"});
        s.RemoveItems({u"c"});
        static_cast<IList&>(s).RemoveAt(0);
        s.Set(u"e");
        s.SetItems(std::vector<std::u16string>{u"f", u"f", u"g"});
        s.Clear();
      },
      [](auto& s) {
        s.Add(Box(u"a"));
        s.Add(Box(u"b"));
        s.Add(Box(u"a"));
        s.Remove(Box(u"a"));
        s.Remove(Box(u"z"));
        s.AddItems({Box(u"c"), Box(u"b"), Box(u"d")});
        s.RemoveItems({Box(u"c")});
        static_cast<IList&>(s).RemoveAt(0);
        s.Set(Box(u"e"));
        s.SetItems(std::vector<platform::ObjectRef>{Box(u"f"), Box(u"f"), Box(u"g")});
        s.Clear();
      });
}

// clang before 15 cannot compile libstdc++ 12's views.
#if !(defined(__clang__) && __clang_major__ < 15 && defined(_GLIBCXX_RELEASE))
// A batch walks its range when the untyped batch walks its sequence: after SetItems's clear.
TEST(TypedCollections, ARangeIsWalkedWhenTheUntypedSequenceWouldBe) {
  BindingListOf<int> list{1, 2};
  std::vector<std::string> log;
  // The recorder writes into the same log as the range below, which makes the order of reads and
  // notifications visible.
  ListChangedRecorder recorder(list, &log);
  // The view is lazy: the lambda runs when an element is read, so each log entry shows how many
  // items the list held at that moment.
  const auto counted =
      std::views::iota(0, 2) | std::views::transform([&](int i) {
        log.push_back("read " + std::to_string(i) + " with " + std::to_string(list.Count()));
        return 10 + i;
      });
  list.SetItems(counted);
  // The first read sees 0 items, so the old 1 and 2 were cleared before it. The second sees 1, so
  // each value is added before the next is read. The one reset comes last.
  EXPECT_THAT(log, ElementsAre("read 0 with 0", "read 1 with 1", "Reset 0"));
  EXPECT_THAT(Values(list), ElementsAre(10, 11));
}
#endif

}  // namespace
}  // namespace brackenmoor::common::testing
