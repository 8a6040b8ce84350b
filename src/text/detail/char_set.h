// A set of UTF-16 code units for stripping: a bitmap for ASCII, a sorted list for the rest.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace brackenmoor::common::detail {

class CharSet {
 public:
  /// The set of the units of `characters`; order and repetition make no difference.
  explicit CharSet(std::u16string_view characters) : _members(characters) {
    std::sort(_members.begin(), _members.end());
    _members.erase(std::unique(_members.begin(), _members.end()), _members.end());
    for (char16_t c : _members) {
      if (c < 128)
        _ascii[c >> 6] |= std::uint64_t{1} << (c & 63);
      else
        _hasNonAscii = true;
    }
  }

  /// Whether `c` is in the set: an exact comparison of 16-bit values.
  bool Contains(char16_t c) const noexcept {
    if (c < 128)
      return (_ascii[c >> 6] >> (c & 63)) & 1;
    return _hasNonAscii && std::binary_search(_members.begin(), _members.end(), c);
  }

  /// The distinct members, in ascending order.
  std::u16string_view Members() const noexcept { return _members; }

 private:
  std::u16string _members;
  std::uint64_t _ascii[2]{};
  bool _hasNonAscii = false;
};

}  // namespace brackenmoor::common::detail
