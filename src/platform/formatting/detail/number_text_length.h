// What number formatting can tell about the length of a text before making it.
#pragma once

#include <cstddef>
#include <string_view>

namespace brackenmoor::platform {
class Object;
}

namespace brackenmoor::platform::detail {

// The fewest UTF-16 units that the text of `value` under `format` has, when `value` is one of
// the platform's boxed numbers and `format` a standard numeric format whose precision sets a
// least length (the digits of "D" and "X", the decimals of "C", "E", "F", "N" and "P"); 0
// otherwise. Lets a caller refuse "{0:D999999999}" before a billion digits are written.
std::size_t LeastNumberTextLength(const Object& value, std::u16string_view format) noexcept;

}  // namespace brackenmoor::platform::detail
