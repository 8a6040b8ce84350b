// Number formatting and parsing in the platform's invariant notation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/number_styles.h"

namespace brackenmoor::platform {

/// The text of `value` under a standard numeric format: a letter, either case, and optional
/// precision digits (0 to 999999999), in the invariant culture. An empty `format` is "G".
///   C  currency "¤1,234.57", negative "(¤1,234.57)"; precision = decimals, default 2
///   D  decimal digits, at least precision of them (integers only)
///   E  "1.234568E+003"; precision = decimals, default 6; "e" writes a lower-case "e"
///   F  "1234.57"; precision = decimals, default 2
///   G  the shorter of fixed and scientific ("1.5E+20"); precision = significant digits; without
///      one, all digits of an integer and the shortest text that reads back as the same double
///   N  "1,234.57"; precision = decimals, default 2
///   P  the value times 100, "12.35 %"; precision = decimals, default 2
///   R  the shortest text that reads back as the same value; precision is ignored
///   X  hexadecimal digits, at least precision of them, "x" in lower case (integers only);
///      negative values in the two's complement of the type's width
/// Rounding: the exact value (the exact binary value for a double) is rounded half away from
/// zero, so 0.125 gives "0.13" under "F2" and 2.5 gives "3" under "F0", while 1.005 (stored as
/// 1.00499999999999989...) gives "1.00". A negative double keeps its sign when it rounds to zero
/// ("-0.00"). NaN and the infinities give "NaN", "Infinity" and "-Infinity" under every format.
/// Raises FormatException ("Format specifier was invalid.") for any other format.
template <NumberType T>
BRACKENMOOR_PLATFORM_API std::u16string FormatNumber(T value, std::u16string_view format);

/// Reads `text` as a value of T under `style`, in the invariant culture: white space U+0009 to
/// U+000D and U+0020, signs "+" and "-", "(" and ")" for negative, "." as decimal point, "," as
/// group separator in the integer digits, "e" or "E" with an optional sign and digits as
/// exponent, "¤" as currency symbol. Under AllowHexSpecifier only hexadecimal digits of either
/// case are read, as the two's complement of T's width ("FF" is -1 for int8_t). An integer may
/// have a fraction only of zeros. A double also reads "NaN", "Infinity" and "-Infinity".
/// Gives back the value. Raises FormatException for a text the style does not accept,
/// OverflowException for a value outside T (a double beyond its largest finite value; tiny
/// values become 0), ArgumentException for an undefined style, for AllowHexSpecifier with
/// anything but the two white-space flags, and for AllowHexSpecifier with double.
template <NumberType T>
BRACKENMOOR_PLATFORM_API T ParseNumber(std::u16string_view text, NumberStyles style);

/// @cond
// The instantiations that the platform layer exports.
extern template std::u16string FormatNumber<std::int8_t>(std::int8_t, std::u16string_view);
extern template std::u16string FormatNumber<std::uint8_t>(std::uint8_t, std::u16string_view);
extern template std::u16string FormatNumber<std::int16_t>(std::int16_t, std::u16string_view);
extern template std::u16string FormatNumber<std::uint16_t>(std::uint16_t, std::u16string_view);
extern template std::u16string FormatNumber<std::int32_t>(std::int32_t, std::u16string_view);
extern template std::u16string FormatNumber<std::uint32_t>(std::uint32_t, std::u16string_view);
extern template std::u16string FormatNumber<std::int64_t>(std::int64_t, std::u16string_view);
extern template std::u16string FormatNumber<std::uint64_t>(std::uint64_t, std::u16string_view);
extern template std::u16string FormatNumber<double>(double, std::u16string_view);

extern template std::int8_t ParseNumber<std::int8_t>(std::u16string_view, NumberStyles);
extern template std::uint8_t ParseNumber<std::uint8_t>(std::u16string_view, NumberStyles);
extern template std::int16_t ParseNumber<std::int16_t>(std::u16string_view, NumberStyles);
extern template std::uint16_t ParseNumber<std::uint16_t>(std::u16string_view, NumberStyles);
extern template std::int32_t ParseNumber<std::int32_t>(std::u16string_view, NumberStyles);
extern template std::uint32_t ParseNumber<std::uint32_t>(std::u16string_view, NumberStyles);
extern template std::int64_t ParseNumber<std::int64_t>(std::u16string_view, NumberStyles);
extern template std::uint64_t ParseNumber<std::uint64_t>(std::u16string_view, NumberStyles);
extern template double ParseNumber<double>(std::u16string_view, NumberStyles);
/// @endcond

}  // namespace brackenmoor::platform
