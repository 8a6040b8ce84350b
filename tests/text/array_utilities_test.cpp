/*
 * Pins down how arrays are joined, sliced, reversed and compared, partly while it compiles and
 * partly when it runs. The concepts turn "this call compiles" into a bool, from which the static
 * assertions fix the element types and ranges that are accepted and the type that comes back. The
 * tests then run the calls on numbers, texts, bytes and boxed objects. For objects they compare
 * raw pointers, since equal contents would not show that a result shares its elements with its
 * source.
 */
#include "brackenmoor/common/array_utilities.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"

namespace brackenmoor::common {
namespace {

using platform::ByteArray;
using platform::ObjectRef;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The general forms refuse, while the program is compiled, elements that the result cannot
// hold and element types that cannot be copied.
template <class T, class U>
concept Joinable = requires(std::span<const T> a, std::span<const U> b) {
  // The call is only checked for being well-formed and does not run. A refusal has to show in the
  // declaration of Concat: an error inside its body would stop the build instead of making the
  // concept false.
  ArrayUtilities::Concat<T>(a, b);
};
static_assert(Joinable<ObjectRef, ObjectRef>);
static_assert(!Joinable<ObjectRef, std::u16string>);
static_assert(!Joinable<std::int32_t, std::u16string>);
// Both sides hold the same type, so only the missing copy can be the reason for the refusal.
static_assert(!Joinable<std::unique_ptr<int>, std::unique_ptr<int>>);

// Without a named element type, any contiguous range gives it; the second argument must hold the
// same type, and elements that cannot be copied are refused as before.
template <class A, class B>
concept JoinableRanges = requires(const A& a, const B& b) {
  ArrayUtilities::Concat(a, b);
};
template <class A>
concept SliceableRange = requires(const A& a) {
  // Both calls must compile for the concept to hold, so a negated assertion says that at least one
  // of them is refused.
  ArrayUtilities::Slice(a, 0, 0);
  ArrayUtilities::Reverse(a);
};
using Objects = std::vector<ObjectRef>;
static_assert(JoinableRanges<Objects, Objects>);
static_assert(JoinableRanges<std::array<ObjectRef, 2>, Objects>);
// The spans differ in the constness of their elements, which does not count as a different element
// type.
static_assert(JoinableRanges<std::span<ObjectRef>, std::span<const ObjectRef>>);
static_assert(JoinableRanges<ObjectRef[3], Objects>);
static_assert(!JoinableRanges<Objects, std::vector<std::u16string>>);
// Widening to 64 bits would lose nothing, yet the pair is refused: the types must be equal, not
// merely convertible.
static_assert(!JoinableRanges<std::vector<std::int32_t>, std::vector<std::int64_t>>);
static_assert(
    !JoinableRanges<std::vector<std::unique_ptr<int>>, std::vector<std::unique_ptr<int>>>);
static_assert(SliceableRange<Objects> && SliceableRange<std::array<int, 4>>);
static_assert(!SliceableRange<std::vector<std::unique_ptr<int>>>);
static_assert(std::is_same_v<decltype(ArrayUtilities::Concat(Objects{}, Objects{})), Objects>);
// The length of a std::array is part of its type; the result is a vector, which carries its length
// at run time.
static_assert(
    std::is_same_v<decltype(ArrayUtilities::Reverse(std::array<int, 2>{})), std::vector<int>>);

// Byte arrays choose the byte forms without naming an element type.
static_assert(
    std::is_same_v<decltype(ArrayUtilities::Concat(ByteArray{}, ByteArray{})), ByteArray>);
static_assert(std::is_same_v<decltype(ArrayUtilities::Slice(ByteArray{}, 0, 0)), ByteArray>);

TEST(ArrayUtilitiesConcat, JoinsInOrderAndCopiesShallowly) {
  const std::vector<ObjectRef> a1{platform::Box(u"one"), nullptr};
  const std::vector<ObjectRef> a2{platform::Box(3)};
  const std::vector<ObjectRef> joined = ArrayUtilities::Concat<ObjectRef>(a1, a2);
  ASSERT_EQ(joined.size(), 3u);
  // The same objects, not copies of them.
  EXPECT_EQ(joined[0].get(), a1[0].get());
  // A null element keeps its place instead of being skipped, so the second array starts at index
  // 2, the size of the first.
  EXPECT_EQ(joined[1], nullptr);
  EXPECT_EQ(joined[2].get(), a2[0].get());

  const std::vector<ObjectRef> empty;
  EXPECT_TRUE(ArrayUtilities::Concat<ObjectRef>(empty, empty).empty());
  const auto fromEmpty = ArrayUtilities::Concat<ObjectRef>(empty, a2);
  ASSERT_EQ(fromEmpty.size(), 1u);
  EXPECT_EQ(fromEmpty[0].get(), a2[0].get());
}

TEST(ArrayUtilitiesConcat, WithItselfHoldsTheElementsTwice) {
  const std::vector<std::u16string> words{u"a", u"b"};
  EXPECT_EQ(ArrayUtilities::Concat<std::u16string>(words, words),
            (std::vector<std::u16string>{u"a", u"b", u"a", u"b"}));
  const ByteArray bytes{1, 2, 3};
  EXPECT_EQ(ArrayUtilities::Concat(bytes, bytes), (ByteArray{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(ArrayUtilities::Concat(ByteArray{}, bytes), bytes);
  EXPECT_EQ(ArrayUtilities::Concat(bytes, ByteArray{}), bytes);
  EXPECT_TRUE(ArrayUtilities::Concat(ByteArray{}, ByteArray{}).empty());
}

TEST(ArrayUtilitiesDeduced, EveryFormTakesItsElementTypeFromTheFirstRange) {
  const Objects a{platform::Box(u"one"), nullptr};
  const std::array<ObjectRef, 1> b{platform::Box(3)};
  const Objects joined = ArrayUtilities::Concat(a, b);
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_EQ(joined[0].get(), a[0].get());
  EXPECT_EQ(joined[1], nullptr);
  EXPECT_EQ(joined[2].get(), b[0].get());
  EXPECT_EQ(ArrayUtilities::Concat(Objects{}, Objects{}), Objects{});

  // Indices 1 and 2 of three: the range ends exactly at the end of the source, and middle[1] is
  // joined[2].
  const Objects middle = ArrayUtilities::Slice(joined, 1, 2);
  ASSERT_EQ(middle.size(), 2u);
  EXPECT_EQ(middle[1].get(), b[0].get());
  // Starting at 2 leaves one element, so a length of 2 would end at 4, past the size of 3.
  EXPECT_THROW(ArrayUtilities::Slice(joined, 2, 2), platform::ArgumentOutOfRangeException);

  const int values[] = {1, 2, 3};
  EXPECT_EQ(ArrayUtilities::Reverse(values), (std::vector<int>{3, 2, 1}));
  const Objects back = ArrayUtilities::Reverse(joined);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].get(), b[0].get());
  EXPECT_EQ(back[2].get(), a[0].get());
}

struct SliceCase {
  std::int64_t startIndex;
  std::int64_t length;
  std::optional<std::vector<int>> expected;  // nullopt: the range is refused
};

TEST(ArrayUtilitiesSlice, TakesRangesWithinTheSourceAndRefusesAllOthers) {
  const std::vector<int> source{10, 11, 12, 13, 14};
  const ByteArray bytes{10, 11, 12, 13, 14};
  // A range is accepted when 0 <= startIndex <= 5 and 0 <= length <= 5 - startIndex. So {5, 0} is
  // an empty slice at the very end, while {6, 0} is refused though it takes nothing. For {1, kMax}
  // a wrapped sum would be kMin and pass a test against 5, whereas comparing kMax with 5 - 1 = 4
  // refuses it.
  const SliceCase cases[] = {
      {0, 5, std::vector<int>{10, 11, 12, 13, 14}},
      {1, 3, std::vector<int>{11, 12, 13}},
      {4, 1, std::vector<int>{14}},
      {5, 0, std::vector<int>{}},
      {0, 0, std::vector<int>{}},
      {6, 0, std::nullopt},
      {4, 2, std::nullopt},
      {0, 6, std::nullopt},
      {-1, 1, std::nullopt},
      {0, -1, std::nullopt},
      {kMin, 1, std::nullopt},
      {1, kMax, std::nullopt},  // start + length wraps around
      {kMax, kMax, std::nullopt},
      {kMax, 0, std::nullopt},
  };
  for (const SliceCase& c : cases) {
    // An unqualified `testing` finds GoogleTest here only while no included header declares
    // brackenmoor::testing, as the headers in tests/support do; that namespace would be found
    // first.
    SCOPED_TRACE(testing::Message() << "startIndex " << c.startIndex << ", length " << c.length);
    if (c.expected) {
      EXPECT_EQ(ArrayUtilities::Slice<int>(source, c.startIndex, c.length), *c.expected);
      // The expected values are written once as ints and narrowed for the byte form; 10 to 14 fit
      // in a byte, so nothing is lost.
      const ByteArray expectedBytes(c.expected->begin(), c.expected->end());
      EXPECT_EQ(ArrayUtilities::Slice(bytes, c.startIndex, c.length), expectedBytes);
    } else {
      EXPECT_THROW(ArrayUtilities::Slice<int>(source, c.startIndex, c.length),
                   platform::ArgumentOutOfRangeException);
      EXPECT_THROW(ArrayUtilities::Slice(bytes, c.startIndex, c.length),
                   platform::ArgumentOutOfRangeException);
    }
  }
}

TEST(ArrayUtilitiesSlice, NamesTheParameterAtFault) {
  const ByteArray bytes{1, 2};
  const auto paramName = [&](std::int64_t start, std::int64_t length) {
    try {
      ArrayUtilities::Slice(bytes, start, length);
    } catch (const platform::ArgumentOutOfRangeException& error) {
      return error.ParamName();
    }
    // Reached when Slice throws nothing; the text matches no parameter name, so the comparison
    // fails and shows why.
    return std::u16string(u"(none)");
  };
  EXPECT_EQ(paramName(-1, 0), u"startIndex");
  EXPECT_EQ(paramName(0, -1), u"length");
  // Start 1 is valid in two bytes and leaves one, so the length is blamed and not the start.
  EXPECT_EQ(paramName(1, 2), u"length");
}

TEST(ArrayUtilitiesSlice, GivesANewArrayThatLeavesTheSourceAlone) {
  const ByteArray source{1, 2, 3};
  ByteArray whole = ArrayUtilities::Slice(source, 0, 3);
  EXPECT_EQ(whole, source);
  // The full range is where handing back the source's own storage would go unnoticed by a
  // comparison of contents.
  EXPECT_NE(whole.data(), source.data());
  whole[0] = 9;
  EXPECT_EQ(source, (ByteArray{1, 2, 3}));

  const std::vector<ObjectRef> items{platform::Box(u"x"), platform::Box(u"y")};
  const auto slice = ArrayUtilities::Slice<ObjectRef>(items, 1, 1);
  ASSERT_EQ(slice.size(), 1u);
  EXPECT_EQ(slice[0].get(), items[1].get());
}

TEST(ArrayUtilitiesReverse, FillsANewArrayBackwards) {
  EXPECT_TRUE(ArrayUtilities::Reverse<int>(std::vector<int>{}).empty());
  EXPECT_EQ(ArrayUtilities::Reverse<int>(std::vector<int>{7}), std::vector<int>{7});
  const std::vector<int> source{1, 2, 3, 4};
  const std::vector<int> reversed = ArrayUtilities::Reverse<int>(source);
  EXPECT_EQ(reversed, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(ArrayUtilities::Reverse<int>(reversed), source);
  EXPECT_EQ(source, (std::vector<int>{1, 2, 3, 4}));

  // An array made for objects stays one, whatever its elements are, and shares them.
  const std::vector<ObjectRef> items{platform::Box(u"a"), platform::Box(u"b")};
  const std::vector<ObjectRef> back = ArrayUtilities::Reverse<ObjectRef>(items);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].get(), items[1].get());
  EXPECT_EQ(back[1].get(), items[0].get());
}

TEST(ArrayUtilitiesEquals, ComparesByContentAndToleratesNull) {
  const ByteArray a{1, 2, 3};
  const ByteArray same{1, 2, 3};
  const ByteArray lastDiffers{1, 2, 4};
  const ByteArray longer{1, 2, 3, 0};
  // Two separate objects, so that their equality cannot come from comparing a pointer with itself.
  const ByteArray empty1, empty2;
  struct Case {
    const ByteArray* a1;
    const ByteArray* a2;
    bool expected;
  };
  // `longer` begins with all of `a` and is tried on both sides, so comparing only the common part
  // would wrongly give true. Null equals null but not an empty array.
  const Case cases[] = {
      {&a, &a, true},
      {nullptr, nullptr, true},
      {nullptr, &empty1, false},
      {&empty1, nullptr, false},
      {&empty1, &empty2, true},
      {&a, &same, true},
      {&a, &lastDiffers, false},
      {&a, &longer, false},
      {&longer, &a, false},
      {&a, nullptr, false},
  };
  for (const Case& c : cases) {
    // The index comes from the address of `c`, which works because `c` refers to the element in
    // the table; a copy would have an unrelated address.
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(ArrayUtilities::Equals(c.a1, c.a2), c.expected);
  }
}

}  // namespace
}  // namespace brackenmoor::common
