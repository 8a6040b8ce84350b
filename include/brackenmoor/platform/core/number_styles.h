// NumberStyles and NumberType: the vocabulary of number texts, shared by the boxed numbers and
// number formatting.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/flag_operators.h"

namespace brackenmoor::platform {

/// What a number text may hold besides decimal digits, with the platform's values. The
/// composite styles are unions of the single flags.
enum class NumberStyles : std::int32_t {
  None = 0,
  AllowLeadingWhite = 1,
  AllowTrailingWhite = 2,
  AllowLeadingSign = 4,
  AllowTrailingSign = 8,
  AllowParentheses = 16,
  AllowDecimalPoint = 32,
  AllowThousands = 64,
  AllowExponent = 128,
  AllowCurrencySymbol = 256,
  AllowHexSpecifier = 512,
  Integer = 7,
  HexNumber = 515,
  Number = 111,
  Float = 167,
  Currency = 383,
  Any = 511,
};

/// NumberStyles is a set of flags: |, &, ^, ~, their compound forms and HasFlag.
template <>
inline constexpr bool IsFlagEnum<NumberStyles> = true;

/// The name of `style` as the platform writes a set of flags: the name of the value where one
/// has it ("Integer", "HexNumber"), else the names that make it up, joined by ", " in the order
/// of their values, the largest named sets taken first ("Integer, AllowTrailingSign" for 15);
/// the number where names cannot make it up (1024).
BRACKENMOOR_PLATFORM_API std::u16string ToString(NumberStyles style);

/// The number types that format and parse: the boxed integers and double.
template <class T>
concept NumberType = std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t> ||
    std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint16_t> ||
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t> ||
    std::is_same_v<T, double>;

}  // namespace brackenmoor::platform
