/*
 * Turns UTF-16 text into an integer or a double under a NumberStyles mask. The style is checked
 * before the text is looked at, so an unusable style is reported whatever the text holds.
 * Hexadecimal integers take a path of their own; other text is first split into sign, digits and
 * exponent without computing a value, and only then converted by the integer or the double
 * routine. Because that split covers the whole text, malformed input raises FormatException before
 * any range check can raise OverflowException.
 */
#include "brackenmoor/platform/formatting/number_format.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "platform/formatting/detail/hex_value.h"
#include "platform/formatting/detail/number_notation.h"

namespace brackenmoor::platform {
namespace {

constexpr std::u16string_view kBadNumber = u"Input string was not in a correct format.";

[[noreturn]] void ThrowBadNumber() {
  throw FormatException(kBadNumber);
}

template <class T>
[[noreturn]] void ThrowOverflow() {
  // The name is chosen at compile time from T. A type without a branch here falls to the last one
  // and would be reported as a Double.
  std::u16string_view name;
  if constexpr (std::is_same_v<T, std::int8_t>) {
    name = u"a signed byte";
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    name = u"an unsigned byte";
  } else if constexpr (std::is_same_v<T, std::int16_t>) {
    name = u"an Int16";
  } else if constexpr (std::is_same_v<T, std::uint16_t>) {
    name = u"a UInt16";
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    name = u"an Int32";
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    name = u"a UInt32";
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    name = u"an Int64";
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    name = u"a UInt64";
  } else {
    name = u"a Double";
  }
  throw OverflowException(u"Value was either too large or too small for " + std::u16string(name) +
                          u".");
}

constexpr bool Has(NumberStyles style, NumberStyles flag) {
  // True when the two share at least one bit, so `flag` should be a single-bit style; a combined
  // one would match on a part of it.
  return (style & flag) != NumberStyles::None;
}

bool IsDigit(char16_t c) {
  // ASCII digits only. The converters rely on this when they subtract u'0' or narrow a digit to
  // char.
  return c >= u'0' && c <= u'9';
}

template <class T>
void CheckStyle(NumberStyles style) {
  const auto bits = static_cast<std::int32_t>(style);
  // Only the low ten bits are accepted; a style with a higher bit set is refused for every T.
  if ((bits & ~0x3FF) != 0)
    throw ArgumentException(u"An undefined NumberStyles value is being used.", u"style");
  if (!Has(style, NumberStyles::AllowHexSpecifier))
    return;
  if constexpr (std::is_same_v<T, double>) {
    throw ArgumentException(
        u"The number style AllowHexSpecifier is not supported on floating point data types.",
        u"style");
  } else {
    // Signs, points, separators and the like cannot go with hexadecimal; ParseHex looks only at
    // the two white space flags, so other flags would be silently ignored there.
    if ((bits & ~static_cast<std::int32_t>(NumberStyles::HexNumber)) != 0) {
      throw ArgumentException(
          u"With the AllowHexSpecifier bit set in the enum bit field, the only other valid bits "
          u"that can be combined into the enum value must be a subset of those in HexNumber.",
          u"style");
    }
  }
}

// Hexadecimal digits with the white space the style allows around them, as the two's complement
// of T's width. A text that is not acceptable is reported before an overflow.
template <class T>
T ParseHex(std::u16string_view text, NumberStyles style) {
  using U = std::make_unsigned_t<T>;
  // Two digits for each byte: 2 for an int8_t, 16 for an int64_t.
  constexpr int kMaxDigits = static_cast<int>(sizeof(T) * 2);
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (Has(style, NumberStyles::AllowLeadingWhite)) {
    while (i < n && IsNumberWhiteSpace(text[i]))
      ++i;
  }
  const std::size_t begin = i;
  std::uint64_t value = 0;
  int significant = 0;
  for (; i < n; ++i) {
    const int digit = detail::HexValue(text[i]);
    if (digit < 0)
      break;
    // Leading zeros do not count towards the width, so "0080" is two significant digits and fits
    // an int8_t.
    if (significant == 0 && digit == 0)
      continue;
    // Digits beyond the width are counted but not stored. The scan goes on so that a bad character
    // later in the text still gives a format error, not an overflow.
    if (++significant <= kMaxDigits)
      value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  // No digit was read. Zeros also advance `i`, so "0" passes this check.
  if (i == begin)
    ThrowBadNumber();
  if (Has(style, NumberStyles::AllowTrailingWhite)) {
    while (i < n && IsNumberWhiteSpace(text[i]))
      ++i;
  }
  if (i != n)
    ThrowBadNumber();
  if (significant > kMaxDigits)
    ThrowOverflow<T>();
  // The bits are reinterpreted in T's width: "FF" is 255 as a uint8_t and -1 as an int8_t.
  return static_cast<T>(static_cast<U>(value));
}

// A decimal number text taken apart.
struct Scanned {
  // The two views point into the scanned text, so a Scanned must not outlive it.
  bool negative = false;
  std::u16string_view integral;  // digits, with group separators where the style allows them
  std::int64_t integralDigits = 0;
  std::u16string_view fraction;  // digits
  std::int64_t exponent = 0;     // the exponent written after the digits, held within +-10^9
};

// Takes `text` apart as a decimal number under `style`; false when the style does not accept it.
bool Scan(std::u16string_view text, NumberStyles style, Scanned& out) {
  const bool leadingWhite = Has(style, NumberStyles::AllowLeadingWhite);
  const bool trailingWhite = Has(style, NumberStyles::AllowTrailingWhite);
  const bool leadingSign = Has(style, NumberStyles::AllowLeadingSign);
  const bool trailingSign = Has(style, NumberStyles::AllowTrailingSign);
  const bool parentheses = Has(style, NumberStyles::AllowParentheses);
  const bool decimalPoint = Has(style, NumberStyles::AllowDecimalPoint);
  const bool thousands = Has(style, NumberStyles::AllowThousands);
  const bool currency = Has(style, NumberStyles::AllowCurrencySymbol);

  bool signSeen = false;
  bool openParenthesis = false;
  bool currencySeen = false;
  std::size_t i = 0;
  const std::size_t n = text.size();

  // Before the digits: white space (only before a sign), one sign or "(", one currency symbol.
  for (; i < n; ++i) {
    const char16_t c = text[i];
    if (leadingWhite && !signSeen && IsNumberWhiteSpace(c)) {
      continue;
    } else if (leadingSign && !signSeen && (c == u'+' || c == u'-')) {
      signSeen = true;
      out.negative = c == u'-';
    } else if (parentheses && !signSeen && c == u'(') {
      // A parenthesis takes the place of the sign, so "(5)" is -5 while "(-5)" and "(5-)" are
      // refused.
      signSeen = openParenthesis = true;
      out.negative = true;
    } else if (currency && !currencySeen && c == detail::kCurrencySymbol) {
      currencySeen = true;
    } else {
      break;
    }
  }

  // The digits: group separators after the first integer digit, one decimal point.
  const std::size_t integralBegin = i;
  // npos means that no decimal point has been met; it also decides whether a digit is integral and
  // whether a point or separator is still allowed.
  std::size_t integralEnd = std::u16string_view::npos;
  std::size_t fractionBegin = 0;
  bool digitSeen = false;
  for (; i < n; ++i) {
    const char16_t c = text[i];
    if (IsDigit(c)) {
      digitSeen = true;
      // Counted apart from the view's length, which includes separators; ToInteger needs the true
      // number of digits to place the point.
      if (integralEnd == std::u16string_view::npos)
        ++out.integralDigits;
    } else if (decimalPoint && integralEnd == std::u16string_view::npos && c == u'.') {
      integralEnd = i;
      fractionBegin = i + 1;
    } else if (thousands && digitSeen && integralEnd == std::u16string_view::npos && c == u',') {
      // Group sizes are not checked: "1,2,3" reads as 123.
      continue;
    } else {
      break;
    }
  }
  // One digit on either side of the point is enough, so "5." and ".5" pass and "." does not.
  if (!digitSeen)
    return false;
  if (integralEnd == std::u16string_view::npos) {
    out.integral = text.substr(integralBegin, i - integralBegin);
  } else {
    out.integral = text.substr(integralBegin, integralEnd - integralBegin);
    out.fraction = text.substr(fractionBegin, i - fractionBegin);
  }

  // An exponent counts only when digits follow the letter and its sign.
  if (Has(style, NumberStyles::AllowExponent) && i < n && (text[i] == u'e' || text[i] == u'E')) {
    // A separate index looks ahead. Without a digit after the letter, `i` stays on it, and the
    // loop below stops there and the text is refused.
    std::size_t j = i + 1;
    bool negative = false;
    if (j < n && (text[j] == u'+' || text[j] == u'-'))
      negative = text[j++] == u'-';
    if (j < n && IsDigit(text[j])) {
      std::int64_t exponent = 0;
      for (; j < n && IsDigit(text[j]); ++j) {
        // Once the value reaches 10^9 further digits are skipped but still consumed, so it stays
        // below 10^10 and cannot overflow, however many digits are written.
        if (exponent < 1'000'000'000)
          exponent = exponent * 10 + (text[j] - u'0');
      }
      out.exponent = negative ? -exponent : exponent;
      i = j;
    }
  }

  // After the digits: white space, one sign if none came before, ")", one currency symbol.
  for (; i < n; ++i) {
    const char16_t c = text[i];
    if (trailingWhite && IsNumberWhiteSpace(c)) {
      continue;
    } else if (trailingSign && !signSeen && (c == u'+' || c == u'-')) {
      signSeen = true;
      out.negative = c == u'-';
    } else if (openParenthesis && c == u')') {
      openParenthesis = false;
    } else if (currency && !currencySeen && c == detail::kCurrencySymbol) {
      currencySeen = true;
    } else {
      break;
    }
  }
  // Leftover text or an unclosed parenthesis fails the scan.
  return i == n && !openParenthesis;
}

// The integer that a scanned text stands for; a fraction must be zeros.
template <class T>
T ToInteger(const Scanned& number) {
  using U = std::make_unsigned_t<T>;
  constexpr std::uint64_t kMax = std::numeric_limits<T>::max();
  // For int8_t the limit is 127, or 128 when negative. For a negative unsigned number it is 0, so
  // "-0" is accepted and "-1" overflows.
  const std::uint64_t limit =
      number.negative ? (std::is_signed_v<T> ? kMax + 1 : 0) : kMax;   // the largest magnitude
  // The exponent moves the point: "1.5e1" has 1 + 1 = 2 digits before it and gives 15, and
  // "120e-1" has 3 - 1 = 2 and gives 12.
  const std::int64_t point = number.integralDigits + number.exponent;  // digits before the point
  std::uint64_t value = 0;
  std::int64_t index = 0;
  auto take = [&](char16_t c) {
    const auto digit = static_cast<std::uint64_t>(c - u'0');
    if (index++ < point) {
      // Both tests run before the multiplication, so `value` never wraps. With a limit of 127 and
      // a value of 12, 127 - 120 leaves room for a 7 but not an 8.
      if (value > limit / 10 || limit - value * 10 < digit)
        ThrowOverflow<T>();
      value = value * 10 + digit;
    } else if (digit != 0) {
      ThrowOverflow<T>();  // a fraction that an integer cannot hold
    }
  };
  for (const char16_t c : number.integral) {
    if (c != u',')
      take(c);
  }
  for (const char16_t c : number.fraction)
    take(c);
  // Appends the zeros that an exponent asks for beyond the written digits. Stopping at zero keeps
  // "0e999999999" from looping a billion times; any other value soon overflows.
  for (; index < point && value != 0; ++index) {
    if (value > limit / 10)
      ThrowOverflow<T>();
    value *= 10;
  }
  // Negating in the unsigned type also reaches the lowest value: for int8_t, 0 - 128 becomes 128
  // and then -128.
  return static_cast<T>(number.negative ? static_cast<U>(U{0} - static_cast<U>(value))
                                        : static_cast<U>(value));
}

// The double nearest to a scanned text.
double ToDouble(const Scanned& number) {
  std::string digits;
  digits.reserve(number.integral.size() + number.fraction.size() + 24);
  for (const char16_t c : number.integral) {
    // Leading zeros are dropped, which leaves the scale right because it counts from the last
    // digit. "0.00250" gives "250" with scale -5, then "25" with scale -4.
    if (c != u',' && !(digits.empty() && c == u'0'))
      digits += static_cast<char>(c);
  }
  for (const char16_t c : number.fraction) {
    if (!(digits.empty() && c == u'0'))
      digits += static_cast<char>(c);
  }
  // The value is digits times 10^scale.
  std::int64_t scale = number.exponent - static_cast<std::int64_t>(number.fraction.size());
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  // The sign of a zero is kept, also for a value too small for a double.
  const double zero = number.negative ? -0.0 : 0.0;
  if (digits.empty())
    return zero;
  // The power of ten just above the first digit decides the clear cases without conversion.
  const std::int64_t magnitude = scale + static_cast<std::int64_t>(digits.size());
  // The value lies from 10^(magnitude-1) up to 10^magnitude, so above 310 it exceeds the largest
  // double, and below -330 it is far under the smallest one.
  if (magnitude > 310)
    ThrowOverflow<double>();
  if (magnitude < -330)
    return zero;
  digits += 'e';
  digits += std::to_string(scale);
  double value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // The range error does not tell too large from too small; the sign of the magnitude does.
    if (magnitude > 0)
      ThrowOverflow<double>();
    return zero;
  }
  return number.negative ? -value : value;
}

// "NaN", "Infinity" or "-Infinity" with the white space that the style allows around it.
bool ReadSymbol(std::u16string_view text, NumberStyles style, double& value) {
  if (Has(style, NumberStyles::AllowLeadingWhite)) {
    while (!text.empty() && IsNumberWhiteSpace(text.front()))
      text.remove_prefix(1);
  }
  if (Has(style, NumberStyles::AllowTrailingWhite)) {
    while (!text.empty() && IsNumberWhiteSpace(text.back()))
      text.remove_suffix(1);
  }
  // The match is exact and case-sensitive, and the minus is part of the word, so the sign flags
  // play no part.
  if (text == u"NaN") {
    value = std::numeric_limits<double>::quiet_NaN();
  } else if (text == u"Infinity") {
    value = std::numeric_limits<double>::infinity();
  } else if (text == u"-Infinity") {
    value = -std::numeric_limits<double>::infinity();
  } else {
    return false;
  }
  return true;
}

}  // namespace

template <NumberType T>
T ParseNumber(std::u16string_view text, NumberStyles style) {
  CheckStyle<T>(style);
  if constexpr (!std::is_same_v<T, double>) {
    if (Has(style, NumberStyles::AllowHexSpecifier))
      return ParseHex<T>(text, style);
  }
  // Must be fresh for each scan: Scan adds to `integralDigits` and leaves parts that the text
  // lacks at their defaults.
  Scanned number;
  if (!Scan(text, style, number)) {
    // The symbols contain no digits, so they always fail the scan and are tried only here, for
    // doubles.
    if constexpr (std::is_same_v<T, double>) {
      double symbol = 0;
      if (ReadSymbol(text, style, symbol))
        return symbol;
    }
    ThrowBadNumber();
  }
  if constexpr (std::is_same_v<T, double>) {
    return ToDouble(number);
  } else {
    return ToInteger<T>(number);
  }
}

// The template body is visible only in this source file, so other files can link only to the types
// instantiated here; a new number type needs its own line.
template std::int8_t ParseNumber<std::int8_t>(std::u16string_view, NumberStyles);
template std::uint8_t ParseNumber<std::uint8_t>(std::u16string_view, NumberStyles);
template std::int16_t ParseNumber<std::int16_t>(std::u16string_view, NumberStyles);
template std::uint16_t ParseNumber<std::uint16_t>(std::u16string_view, NumberStyles);
template std::int32_t ParseNumber<std::int32_t>(std::u16string_view, NumberStyles);
template std::uint32_t ParseNumber<std::uint32_t>(std::u16string_view, NumberStyles);
template std::int64_t ParseNumber<std::int64_t>(std::u16string_view, NumberStyles);
template std::uint64_t ParseNumber<std::uint64_t>(std::u16string_view, NumberStyles);
template double ParseNumber<double>(std::u16string_view, NumberStyles);

}  // namespace brackenmoor::platform
