// A set of UTF-16 code units for stripping: a bitmap for ASCII, a sorted list for the rest.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "brackenmoor/common/export.h"

namespace brackenmoor::common::detail {

class BRACKENMOOR_COMMON_API CharSet {
 public:
  /// The set of the units of `characters`; order and repetition make no difference. A set of
  /// ASCII members only is made without allocating.
  explicit CharSet(std::u16string_view characters);

  /// Whether `c` is in the set: an exact comparison of 16-bit values.
  bool Contains(char16_t c) const noexcept {
    if (c < 128)
      return (_ascii[c >> 6] >> (c & 63)) & 1;
    return _hasNonAscii && std::binary_search(_other.begin(), _other.end(), c);
  }

  /// The number of distinct members.
  std::size_t Size() const noexcept { return _size; }

  /// Calls `f` with each distinct member, in ascending order.
  template <class F>
  void ForEachMember(F f) const {
    for (unsigned word = 0; word < 2; ++word)
      for (std::uint64_t bits = _ascii[word]; bits != 0; bits &= bits - 1)
        f(static_cast<char16_t>(64 * word + static_cast<unsigned>(std::countr_zero(bits))));
    for (char16_t c : _other)
      f(c);
  }

  /// The distinct members, in ascending order.
  std::u16string Members() const {
    std::u16string members;
    ForEachMember([&members](char16_t c) { members += c; });
    return members;
  }

  /// Whether every member is an ASCII unit (below 128).
  bool AsciiOnly() const noexcept { return !_hasNonAscii; }

  /// The members beyond ASCII (from 128 on), distinct and in ascending order.
  std::u16string_view NonAscii() const noexcept { return _other; }

  /// The number of distinct ASCII members.
  std::size_t AsciiSize() const noexcept { return _size - _other.size(); }

  /// Whether a member is a hexadecimal digit (of either case).
  bool HasHexDigits() const noexcept {
    // '0'-'9' are units 48-57; 'A'-'F' 65-70 and 'a'-'f' 97-102, in the second word.
    return (_ascii[0] & (std::uint64_t{0x3FF} << 48)) != 0 ||
           (_ascii[1] & (std::uint64_t{0x3F} << 1 | std::uint64_t{0x3F} << 33)) != 0;
  }

  /// The bitmap of the ASCII members: bit c % 64 of word c / 64 (0 or 1) for member c.
  std::uint64_t AsciiWord(unsigned word) const noexcept { return _ascii[word]; }

 private:
  friend struct CharSetBuilder;

  std::uint64_t _ascii[2]{};
  bool _hasNonAscii = false;
  std::size_t _size = 0;
  std::u16string _other;  // the members beyond ASCII, sorted
};

}  // namespace brackenmoor::common::detail
