// ArrayUtilities: new arrays made from existing ones, and byte-array comparison.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <ranges>
#include <span>
#include <vector>

#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/core/byte_array.h"

namespace brackenmoor::common {

namespace detail {

/// Raises ArgumentOutOfRangeException unless `startIndex` and `length` give a range that lies
/// within a source of `sourceLength` elements; gives back the start as a position.
BRACKENMOOR_COMMON_API std::size_t CheckSliceRange(std::size_t sourceLength,
                                                   std::int64_t startIndex, std::int64_t length);

/// A contiguous range (std::vector, std::array, a C array, a span, ...) that the general forms
/// take with its element type deduced: elements that can be copied, and not bytes, which go to
/// the byte forms.
template <class R>
concept GeneralArray = std::ranges::contiguous_range<const R> &&
    std::copy_constructible<std::ranges::range_value_t<R>> &&
    !std::same_as<std::ranges::range_value_t<R>, std::uint8_t>;

/// A contiguous range that can be read as an array of T, like the span forms' arguments.
template <class R, class T>
concept ArrayOf = std::convertible_to<const R&, std::span<const T>>;

}  // namespace detail

/// Stateless operations that make new arrays out of existing ones. The general forms take any
/// copyable element type; elements are copied as the array holds them (a shared_ptr is copied,
/// not the object it points to). The byte forms are separate overloads for byte arrays. A span
/// cannot be null, so the arguments that must not be null cannot be.
///
/// Each general form takes spans with the element type named (`Concat<ObjectRef>(a, b)`) or any
/// contiguous range with the element type taken from the first argument:
///
///   std::vector<ObjectRef> a{Box(1)}, b{Box(2)};
///   std::vector<ObjectRef> joined = ArrayUtilities::Concat(a, b);
///   std::vector<ObjectRef> middle = ArrayUtilities::Slice(joined, 1, 1);
///
/// A second argument whose elements are of another type is refused when the program is compiled.
class BRACKENMOOR_COMMON_API ArrayUtilities final {
 public:
  /// A new array holding the elements of `a1`, then those of `a2`. Raises nothing of its own;
  /// an element type that `a2` cannot give is refused when the program is compiled.
  template <std::copy_constructible T>
  static std::vector<T> Concat(std::span<const T> a1, std::span<const T> a2) {
    std::vector<T> result;
    result.reserve(a1.size() + a2.size());
    result.insert(result.end(), a1.begin(), a1.end());
    result.insert(result.end(), a2.begin(), a2.end());
    return result;
  }

  /// A new array holding the `length` elements of `source` that begin at `startIndex`. Raises
  /// ArgumentOutOfRangeException, before any element is read, when the range does not lie
  /// within `source`.
  template <std::copy_constructible T>
  static std::vector<T> Slice(std::span<const T> source, std::int64_t startIndex,
                              std::int64_t length) {
    const std::size_t start = detail::CheckSliceRange(source.size(), startIndex, length);
    const auto range = source.subspan(start, static_cast<std::size_t>(length));
    return std::vector<T>(range.begin(), range.end());
  }

  /// A new array holding the elements of `a` in reverse order; `a` is not changed.
  template <std::copy_constructible T>
  static std::vector<T> Reverse(std::span<const T> a) {
    return std::vector<T>(a.rbegin(), a.rend());
  }

  /// Concat(a1, a2) of the elements of two contiguous ranges, the element type being that of
  /// `a1`; `a2` must hold elements of the same type. (The leading pack keeps the element type
  /// from being named here: naming it chooses the span form.)
  template <int&... kDeducedOnly, detail::GeneralArray R1,
            detail::ArrayOf<std::ranges::range_value_t<R1>> R2>
  static std::vector<std::ranges::range_value_t<R1>> Concat(const R1& a1, const R2& a2) {
    using T = std::ranges::range_value_t<R1>;
    return Concat<T>(std::span<const T>(a1), std::span<const T>(a2));
  }

  /// Slice(source, startIndex, length) of a contiguous range, with its element type.
  template <int&... kDeducedOnly, detail::GeneralArray R>
  static std::vector<std::ranges::range_value_t<R>> Slice(const R& source, std::int64_t startIndex,
                                                          std::int64_t length) {
    using T = std::ranges::range_value_t<R>;
    return Slice<T>(std::span<const T>(source), startIndex, length);
  }

  /// Reverse(a) of a contiguous range, with its element type.
  template <int&... kDeducedOnly, detail::GeneralArray R>
  static std::vector<std::ranges::range_value_t<R>> Reverse(const R& a) {
    using T = std::ranges::range_value_t<R>;
    return Reverse<T>(std::span<const T>(a));
  }

  /// A new byte array holding the bytes of `a1`, then those of `a2`.
  static platform::ByteArray Concat(std::span<const std::uint8_t> a1,
                                    std::span<const std::uint8_t> a2);

  /// A new byte array holding the `length` bytes of `source` that begin at `startIndex`. Raises
  /// ArgumentOutOfRangeException, before any byte is read, when the range does not lie within
  /// `source`.
  static platform::ByteArray Slice(std::span<const std::uint8_t> source, std::int64_t startIndex,
                                   std::int64_t length);

  /// True when `a1` and `a2` are the same array (two nulls included) or hold the same bytes in
  /// the same order; false when only one is null. Raises nothing.
  static bool Equals(const platform::ByteArray* a1, const platform::ByteArray* a2) noexcept;

 private:
  ArrayUtilities();
};

}  // namespace brackenmoor::common
