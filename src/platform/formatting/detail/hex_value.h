// The values of hexadecimal digits, for every reader of them: the number parser and the text
// utilities' hexadecimal decoding.
#pragma once

#include <array>
#include <cstdint>

namespace brackenmoor::platform::detail {

/// The value of each ASCII unit as a hexadecimal digit of either case, -1 for the others.
inline constexpr std::array<std::int8_t, 128> kHexValues = [] {
  std::array<std::int8_t, 128> values{};
  values.fill(-1);
  for (int i = 0; i < 10; ++i)
    values[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    values[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
    values[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
  }
  return values;
}();

/// The value of a hexadecimal digit of either case, or -1 for any other unit.
constexpr int HexValue(char16_t c) noexcept {
  return c < 128 ? kHexValues[c] : -1;
}

}  // namespace brackenmoor::platform::detail
