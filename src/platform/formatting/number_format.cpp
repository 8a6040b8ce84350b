#include "brackenmoor/platform/formatting/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "platform/formatting/detail/number_notation.h"
#include "platform/formatting/detail/number_text_length.h"

namespace brackenmoor::platform {
namespace {

constexpr std::u16string_view kBadFormat = u"Format specifier was invalid.";

[[noreturn]] void ThrowBadFormat() {
  throw FormatException(kBadFormat);
}

void AppendAscii(std::u16string& out, std::string_view ascii) {
  out.append(ascii.begin(), ascii.end());
}

// ---------------------------------------------------------------------------------------------
// Format specifiers

struct Specifier {
  char16_t letter;  // upper case
  bool lowerCase;
  int precision;  // -1 when the format gives none
};

Specifier ReadSpecifier(std::u16string_view format) {
  if (format.empty())
    return {u'G', false, -1};
  const char16_t first = format[0];
  const bool lowerCase = first >= u'a' && first <= u'z';
  if (!lowerCase && !(first >= u'A' && first <= u'Z'))
    ThrowBadFormat();
  const char16_t letter = lowerCase ? static_cast<char16_t>(first - u'a' + u'A') : first;
  switch (letter) {
    case u'C':
    case u'D':
    case u'E':
    case u'F':
    case u'G':
    case u'N':
    case u'P':
    case u'R':
    case u'X':
      break;
    default:
      ThrowBadFormat();
  }
  int precision = -1;
  if (format.size() > 1) {
    // At most nine digits, so the precision stays below 10^9.
    if (format.size() > 10)
      ThrowBadFormat();
    precision = 0;
    for (const char16_t c : format.substr(1)) {
      if (c < u'0' || c > u'9')
        ThrowBadFormat();
      precision = precision * 10 + (c - u'0');
    }
  }
  return {letter, lowerCase, precision};
}

// ---------------------------------------------------------------------------------------------
// Decimal digits

// A number as decimal digits: the value is 0.d1d2...dn times 10^exponent, without leading or
// trailing zeros among the digits; zero has none. The exact value of a double has at most 767
// significant digits, so the capacity holds every value written here.
struct Decimal {
  static constexpr int kCapacity = 800;
  bool negative = false;
  int count = 0;
  int exponent = 0;
  std::array<char, kCapacity> digits;

  void TrimTrailingZeros() {
    while (count > 0 && digits[static_cast<std::size_t>(count - 1)] == '0')
      --count;
    if (count == 0)
      exponent = 0;
  }
  char Digit(int index) const {
    return index >= 0 && index < count ? digits[static_cast<std::size_t>(index)] : '0';
  }
};

// Reads a text that to_chars wrote ("-1.25e+02", "0.0031", "17") into `d`.
void ReadChars(std::string_view text, Decimal& d) {
  d.negative = false;
  d.count = 0;
  int exponent = 0;
  bool afterPoint = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-') {
      d.negative = true;
    } else if (c == '.') {
      afterPoint = true;
    } else if (c >= '0' && c <= '9') {
      if (d.count == 0 && c == '0') {
        if (afterPoint)
          --exponent;
        continue;
      }
      if (d.count < Decimal::kCapacity)
        d.digits[static_cast<std::size_t>(d.count++)] = c;
      if (!afterPoint)
        ++exponent;
    } else if (c == 'e') {
      std::size_t from = i + 1;
      if (from < text.size() && text[from] == '+')
        ++from;
      int written = 0;
      std::from_chars(text.data() + from, text.data() + text.size(), written);
      exponent += written;
      break;
    }
  }
  d.exponent = exponent;
  d.TrimTrailingZeros();
}

// Rounds `d` half away from zero so that it keeps its first `keep` digits (none when `keep` is
// 0 or less: the value is then below one unit of the last kept place).
void RoundTo(Decimal& d, int keep) {
  if (keep >= d.count)
    return;
  if (keep < 0) {
    d.count = 0;
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.count = keep;
  if (!up) {
    d.TrimTrailingZeros();
    return;
  }
  int i = keep - 1;
  while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
    --i;
  if (i < 0) {
    d.digits[0] = '1';
    d.count = 1;
    ++d.exponent;
  } else {
    ++d.digits[static_cast<std::size_t>(i)];
    d.count = i + 1;
  }
}

// How a format counts the digits that it keeps.
enum class Cut {
  Significant,  // digits from the first non-zero one
  Fractional,   // digits after the decimal point
};

int KeptDigits(const Decimal& d, Cut cut, int n) {
  return cut == Cut::Significant ? n : d.exponent + n;
}

// The absolute value of an integer, also of the most negative one.
template <class T>
std::make_unsigned_t<T> Magnitude(T value) {
  using U = std::make_unsigned_t<T>;
  return value < 0 ? static_cast<U>(U{0} - static_cast<U>(value)) : static_cast<U>(value);
}

template <class T>
Decimal ExactDigits(T value) {
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, Magnitude(value));
  Decimal d;
  ReadChars(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)), d);
  d.negative = value < 0;
  return d;
}

// The shortest digits that read back as `value`.
Decimal ShortestDigits(double value) {
  char buffer[40];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  Decimal d;
  ReadChars(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)), d);
  d.negative = std::signbit(value);
  return d;
}

// The digits of `value` cut to `n` digits the way `cut` counts them, rounded half away from zero
// on the exact binary value. to_chars rounds half to even, so it is asked for three digits more
// than are kept: rounding those again settles every case but a tail of exactly "5", which may
// stand for a tie or for a value just below or above one; then the exact digits decide.
Decimal RoundedDigits(double value, Cut cut, int n) {
  // Enough digits to be exact: 767 significant digits, and 1074 after the point.
  constexpr int kExactSignificant = 780;
  constexpr int kExactFractional = 1080;
  char buffer[1500];
  auto read = [&](std::chars_format format, int precision, Decimal& d) {
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    ReadChars(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)), d);
  };
  Decimal d;
  bool exact;
  if (cut == Cut::Significant) {
    const int asked = std::min(n + 2, kExactSignificant);
    exact = asked == kExactSignificant;
    read(std::chars_format::scientific, asked, d);
  } else {
    const int asked = std::min(n + 3, kExactFractional);
    exact = asked == kExactFractional;
    read(std::chars_format::fixed, asked, d);
  }
  int keep = KeptDigits(d, cut, n);
  if (!exact && keep >= 0 && d.count == keep + 1 &&
      d.digits[static_cast<std::size_t>(keep)] == '5') {
    read(std::chars_format::scientific, kExactSignificant, d);
    keep = KeptDigits(d, cut, n);
  }
  RoundTo(d, keep);
  d.negative = std::signbit(value);
  return d;
}

// The digits of `value` cut to `n` digits as `cut` counts them; all of them (the shortest that
// read back, for a double) when `n` is negative.
template <NumberType T>
Decimal Digits(T value, Cut cut, int n) {
  if constexpr (std::is_same_v<T, double>) {
    return n < 0 ? ShortestDigits(value) : RoundedDigits(value, cut, n);
  } else {
    Decimal d = ExactDigits(value);
    if (n >= 0)
      RoundTo(d, KeptDigits(d, cut, n));
    return d;
  }
}

// ---------------------------------------------------------------------------------------------
// Writing digits

void AppendFixed(std::u16string& out, const Decimal& d, int decimals, bool grouped) {
  const int integral = std::max(d.exponent, 1);
  for (int i = 0; i < integral; ++i) {
    if (grouped && i > 0 && (integral - i) % 3 == 0)
      out += u',';
    out += static_cast<char16_t>(d.exponent > 0 ? d.Digit(i) : '0');
  }
  if (decimals <= 0)
    return;
  out += u'.';
  // Fraction digit k is digit exponent + k; past the last digit only zeros follow.
  int k = 0;
  for (; k < decimals && d.exponent + k < d.count; ++k)
    out += static_cast<char16_t>(d.Digit(d.exponent + k));
  out.append(static_cast<std::size_t>(decimals - k), u'0');
}

void AppendExponent(std::u16string& out, int exponent, char16_t letter, int minDigits) {
  out += letter;
  out += exponent < 0 ? u'-' : u'+';
  char buffer[12];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, exponent < 0 ? -exponent : exponent);
  const auto length = written.ptr - buffer;
  if (length < minDigits)
    out.append(static_cast<std::size_t>(minDigits - length), u'0');
  AppendAscii(out, std::string_view(buffer, static_cast<std::size_t>(length)));
}

void AppendScientific(std::u16string& out, const Decimal& d, int decimals, char16_t letter) {
  out += static_cast<char16_t>(d.Digit(0));
  if (decimals > 0) {
    out += u'.';
    int k = 1;
    for (; k <= decimals && k < d.count; ++k)
      out += static_cast<char16_t>(d.digits[static_cast<std::size_t>(k)]);
    out.append(static_cast<std::size_t>(decimals + 1 - k), u'0');
  }
  AppendExponent(out, d.count == 0 ? 0 : d.exponent - 1, letter, 3);
}

// Fixed notation when the scientific exponent lies above -5 and below `limit`, scientific
// notation otherwise; only the digits that `d` holds, with at least two exponent digits.
void AppendGeneral(std::u16string& out, const Decimal& d, int limit, char16_t letter) {
  const int scientific = d.count == 0 ? 0 : d.exponent - 1;
  if (scientific > -5 && scientific < limit) {
    AppendFixed(out, d, std::max(d.count - d.exponent, 0), false);
    return;
  }
  out += static_cast<char16_t>(d.digits[0]);
  if (d.count > 1) {
    out += u'.';
    for (int i = 1; i < d.count; ++i)
      out += static_cast<char16_t>(d.digits[static_cast<std::size_t>(i)]);
  }
  AppendExponent(out, scientific, letter, 2);
}

// "-" when `negative`, then the digits of `magnitude` in `Base` (10 or 16), at least
// `minDigits` of them: the whole text made in one piece.
template <unsigned Base, class U>
std::u16string IntegerText(bool negative, U magnitude, int minDigits, bool lowerCase) {
  const char* alphabet = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
  char16_t digits[24];  // 20 decimal or 16 hexadecimal digits at most
  char16_t* const end = digits + std::size(digits);
  char16_t* first = end;
  do {
    *--first = static_cast<char16_t>(alphabet[magnitude % Base]);
    magnitude = static_cast<U>(magnitude / Base);
  } while (magnitude != 0);
  const auto length = static_cast<std::size_t>(end - first);
  const auto wanted = static_cast<std::size_t>(std::max(minDigits, 0));
  const std::size_t zeros = wanted > length ? wanted - length : 0;
  const std::size_t sign = negative ? 1 : 0;
  std::u16string out(sign + zeros + length, u'0');
  if (negative)
    out[0] = u'-';
  std::copy(first, end, out.begin() + static_cast<std::ptrdiff_t>(sign + zeros));
  return out;
}

template <NumberType T>
std::u16string FormatDigits(T value, const Specifier& s) {
  constexpr bool isDouble = std::is_same_v<T, double>;
  const int p = s.precision;
  const char16_t letter = s.lowerCase ? u'e' : u'E';
  std::u16string out;
  switch (s.letter) {
    case u'C': {
      const int decimals = p < 0 ? 2 : p;
      const Decimal d = Digits(value, Cut::Fractional, decimals);
      if (d.negative)
        out += u'(';
      out += detail::kCurrencySymbol;
      AppendFixed(out, d, decimals, true);
      if (d.negative)
        out += u')';
      break;
    }
    case u'E': {
      const int decimals = p < 0 ? 6 : p;
      const Decimal d = Digits(value, Cut::Significant, decimals + 1);
      if (d.negative)
        out += u'-';
      AppendScientific(out, d, decimals, letter);
      break;
    }
    case u'F':
    case u'N': {
      const int decimals = p < 0 ? 2 : p;
      const Decimal d = Digits(value, Cut::Fractional, decimals);
      if (d.negative)
        out += u'-';
      AppendFixed(out, d, decimals, s.letter == u'N');
      break;
    }
    case u'P': {
      const int decimals = p < 0 ? 2 : p;
      // Scaled by 100 on the decimal digits, so no binary rounding enters.
      Decimal d = Digits(value, Cut::Fractional, decimals + 2);
      if (d.count > 0)
        d.exponent += 2;
      if (d.negative)
        out += u'-';
      AppendFixed(out, d, decimals, true);
      out += u" %";
      break;
    }
    default: {  // G and R
      const bool all = s.letter == u'R' || p <= 0;
      const Decimal d = Digits(value, Cut::Significant, all ? -1 : p);
      // Without a precision, a double switches to scientific notation from 15 digits on, an
      // integer never does.
      const int limit = all ? (isDouble ? 15 : INT_MAX) : p;
      if (d.negative)
        out += u'-';
      AppendGeneral(out, d, limit, letter);
      break;
    }
  }
  return out;
}

}  // namespace

template <NumberType T>
std::u16string FormatNumber(T value, std::u16string_view format) {
  const Specifier s = ReadSpecifier(format);
  if constexpr (std::is_same_v<T, double>) {
    if (s.letter == u'D' || s.letter == u'X')
      ThrowBadFormat();
    if (std::isnan(value))
      return u"NaN";
    if (std::isinf(value))
      return value > 0 ? u"Infinity" : u"-Infinity";
  } else {
    using U = std::make_unsigned_t<T>;
    const bool plain =
        s.letter == u'D' || s.letter == u'R' || (s.letter == u'G' && s.precision <= 0);
    if (s.letter == u'X')
      return IntegerText<16>(false, static_cast<U>(value), s.precision, s.lowerCase);
    if (plain) {
      return IntegerText<10>(value < 0, Magnitude(value), s.letter == u'D' ? s.precision : 0,
                             false);
    }
  }
  return FormatDigits(value, s);
}

namespace detail {

std::size_t LeastNumberTextLength(const Object& value, std::u16string_view format) noexcept {
  // Boxed is final, so the exact type tells a platform number.
  const std::type_info& type = typeid(value);
  const bool isNumber = type == typeid(SByte) || type == typeid(Byte) || type == typeid(Int16) ||
                        type == typeid(UInt16) || type == typeid(Int32) || type == typeid(UInt32) ||
                        type == typeid(Int64) || type == typeid(UInt64) || type == typeid(Double);
  if (!isNumber || format.size() < 2)
    return 0;
  Specifier s{};
  try {
    s = ReadSpecifier(format);
  } catch (const FormatException&) {
    return 0;  // formatting raises it
  }
  switch (s.letter) {
    case u'C':
    case u'D':
    case u'E':
    case u'F':
    case u'N':
    case u'P':
    case u'X':
      return static_cast<std::size_t>(std::max(s.precision, 0));
    default:
      return 0;  // "G" and "R" write no more digits than the value has
  }
}

}  // namespace detail

template std::u16string FormatNumber<std::int8_t>(std::int8_t, std::u16string_view);
template std::u16string FormatNumber<std::uint8_t>(std::uint8_t, std::u16string_view);
template std::u16string FormatNumber<std::int16_t>(std::int16_t, std::u16string_view);
template std::u16string FormatNumber<std::uint16_t>(std::uint16_t, std::u16string_view);
template std::u16string FormatNumber<std::int32_t>(std::int32_t, std::u16string_view);
template std::u16string FormatNumber<std::uint32_t>(std::uint32_t, std::u16string_view);
template std::u16string FormatNumber<std::int64_t>(std::int64_t, std::u16string_view);
template std::u16string FormatNumber<std::uint64_t>(std::uint64_t, std::u16string_view);
template std::u16string FormatNumber<double>(double, std::u16string_view);

}  // namespace brackenmoor::platform
