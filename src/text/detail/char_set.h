// A set of UTF-16 code units for stripping: a bitmap for ASCII, a sorted list for the rest.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "brackenmoor/common/export.h"

namespace brackenmoor::common::detail {

class BRACKENMOOR_COMMON_API CharSet {
 public:
  /// The set of the units of `characters`; order and repetition make no difference. A set of up
  /// to kInline distinct members is kept without allocating.
  explicit CharSet(std::u16string_view characters);

  /// Whether `c` is in the set: an exact comparison of 16-bit values.
  bool Contains(char16_t c) const noexcept {
    if (c < 128)
      return (_ascii[c >> 6] >> (c & 63)) & 1;
    const std::u16string_view members = Members();
    return _hasNonAscii && std::binary_search(members.begin(), members.end(), c);
  }

  /// The distinct members, in ascending order.
  std::u16string_view Members() const noexcept {
    return {_size > kInline ? _spill.data() : _inline, _size};
  }

  /// Whether every member is an ASCII unit (below 128).
  bool AsciiOnly() const noexcept { return !_hasNonAscii; }

  /// For each low nibble l (0-15), the bits 1 << h of the high nibbles h (0-7) of the ASCII
  /// members 16 h + l: the table with which vector code looks the members up.
  const std::uint8_t* LowNibbles() const noexcept { return _lowNibbles; }

 private:
  static constexpr std::size_t kInline = 24;

  std::uint64_t _ascii[2]{};
  alignas(16) std::uint8_t _lowNibbles[16];
  bool _hasNonAscii = false;
  std::size_t _size = 0;
  char16_t _inline [kInline] {};
  std::u16string _spill;  // the members of a set larger than kInline
};

}  // namespace brackenmoor::common::detail
