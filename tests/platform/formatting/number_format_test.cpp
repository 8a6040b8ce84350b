#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/formatting/number_format.h"

namespace brackenmoor::platform {
namespace {

using Integer = std::variant<std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                             std::uint32_t, std::int64_t, std::uint64_t>;

std::string Utf8(std::u16string_view text) {
  return ToUtf8(text);
}

// What an operation gave: its text, or the kind and message of its error.
template <class F>
std::u16string Outcome(F&& operation) {
  try {
    return operation();
  } catch (const FormatException& e) {
    return u"FormatException: " + e.Message();
  } catch (const OverflowException& e) {
    return u"OverflowException: " + e.Message();
  } catch (const ArgumentException& e) {
    return u"ArgumentException: " + e.Message();
  }
}

constexpr std::u16string_view kBadSpecifier = u"FormatException: Format specifier was invalid.";
constexpr std::u16string_view kBadNumber =
    u"FormatException: Input string was not in a correct format.";

TEST(NumberFormat, IntegersUnderEachSpecifier) {
  struct Case {
    Integer value;
    std::u16string_view format;
    std::u16string_view text;
  };
  constexpr auto kMin64 = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax64u = std::numeric_limits<std::uint64_t>::max();
  const Case cases[] = {
      // D: decimal digits, padded to the precision.
      {std::uint8_t{10}, u"D", u"10"},
      {std::int32_t{-42}, u"D5", u"-00042"},
      {std::int32_t{12345}, u"d3", u"12345"},
      {std::int32_t{0}, u"D0", u"0"},
      {std::int32_t{0}, u"D", u"0"},
      {kMin64, u"D", u"-9223372036854775808"},
      {kMax64u, u"D25", u"0000018446744073709551615"},
      // X: hexadecimal, negative values in the type's own width.
      {std::uint8_t{0x0A}, u"X2", u"0A"},
      {std::uint8_t{0x0A}, u"x2", u"0a"},
      {std::uint8_t{0xFF}, u"X", u"FF"},
      {std::uint8_t{0}, u"X", u"0"},
      {std::uint8_t{0}, u"X2", u"00"},
      {std::int8_t{-1}, u"X", u"FF"},
      {std::int8_t{-128}, u"x", u"80"},
      {std::int16_t{-1}, u"X", u"FFFF"},
      {std::int16_t{-2}, u"X8", u"0000FFFE"},
      {std::int32_t{-1}, u"X", u"FFFFFFFF"},
      {std::int32_t{255}, u"x4", u"00ff"},
      {kMin64, u"X", u"8000000000000000"},
      {kMax64u, u"x", u"ffffffffffffffff"},
      {std::uint32_t{0xDEADBEEF}, u"X10", u"00DEADBEEF"},
      // G and R: all digits without a precision; a precision below the digit count rounds
      // half away from zero into scientific notation.
      {std::int32_t{-17}, u"", u"-17"},
      {std::int32_t{-17}, u"G", u"-17"},
      {std::int32_t{-17}, u"G0", u"-17"},
      {kMin64, u"G", u"-9223372036854775808"},
      {kMax64u, u"R", u"18446744073709551615"},
      {std::int32_t{12345}, u"r3", u"12345"},
      {std::int32_t{12345}, u"G5", u"12345"},
      {std::int32_t{12345}, u"G9", u"12345"},
      {std::int32_t{12345}, u"G3", u"1.23E+04"},
      {std::int32_t{12350}, u"G3", u"1.24E+04"},
      {std::int32_t{-12345}, u"g2", u"-1.2e+04"},
      {std::int32_t{999}, u"G2", u"1E+03"},
      {std::int32_t{100}, u"G2", u"1E+02"},
      {std::int32_t{100}, u"G3", u"100"},
      {std::uint64_t{12345678901234567890u}, u"G1", u"1E+19"},
      // F and N: two decimals by default; N groups the integer digits.
      {std::int32_t{123}, u"F", u"123.00"},
      {std::int32_t{-123}, u"F0", u"-123"},
      {std::int32_t{7}, u"f4", u"7.0000"},
      {std::int32_t{1234567}, u"N", u"1,234,567.00"},
      {std::int32_t{-1234567}, u"N0", u"-1,234,567"},
      {std::int32_t{123}, u"N1", u"123.0"},
      {std::int32_t{1234}, u"n", u"1,234.00"},
      {std::int32_t{0}, u"N", u"0.00"},
      {kMin64, u"N0", u"-9,223,372,036,854,775,808"},
      // E: six decimals by default, a sign and at least three exponent digits.
      {std::int32_t{12345}, u"E", u"1.234500E+004"},
      {std::int32_t{12345}, u"e2", u"1.23e+004"},
      {std::int32_t{12355}, u"E2", u"1.24E+004"},
      {std::int32_t{-5}, u"E0", u"-5E+000"},
      {std::int32_t{0}, u"E", u"0.000000E+000"},
      {std::int32_t{99999}, u"E1", u"1.0E+005"},
      // C: the invariant currency symbol, negative values in parentheses.
      {std::int32_t{1234}, u"C", u"\u00A41,234.00"},
      {std::int32_t{-1234}, u"C0", u"(\u00A41,234)"},
      {std::uint8_t{5}, u"c1", u"\u00A45.0"},
      // P: times 100, then " %".
      {std::int32_t{1}, u"P", u"100.00 %"},
      {std::int32_t{-12}, u"P0", u"-1,200 %"},
      {std::int32_t{0}, u"p1", u"0.0 %"},
  };
  for (const auto& c : cases) {
    const std::u16string text = Outcome(
        [&] { return std::visit([&](auto v) { return FormatNumber(v, c.format); }, c.value); });
    EXPECT_EQ(Utf8(text), Utf8(c.text)) << "format " << Utf8(c.format);
  }
}

TEST(NumberFormat, DoublesUnderEachSpecifier) {
  struct Case {
    double value;
    std::u16string_view format;
    std::u16string_view text;
  };
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kTiny = std::numeric_limits<double>::denorm_min();
  const double belowEighth = std::nextafter(0.125, 0.0);
  const double aboveEighth = std::nextafter(0.125, 1.0);
  const Case cases[] = {
      // G without a precision and R: the shortest text that reads back, scientific from an
      // exponent of 15 on and below -4.
      {1234.5678, u"", u"1234.5678"},
      {1234.5678, u"G", u"1234.5678"},
      {0.1, u"R", u"0.1"},
      {-0.0, u"G", u"-0"},
      {0.0, u"r", u"0"},
      {1e14, u"G", u"100000000000000"},
      {1e15, u"G", u"1E+15"},
      {1e15, u"g", u"1e+15"},
      {0.0001, u"G", u"0.0001"},
      {0.00001, u"G", u"1E-05"},
      {kMax, u"R", u"1.7976931348623157E+308"},
      {kTiny, u"G", u"5E-324"},
      {123456789012345680.0, u"R5", u"1.2345678901234568E+17"},  // R ignores the precision
      // G with a precision: that many significant digits, trailing zeros dropped.
      {1234.5678, u"G2", u"1.2E+03"},
      {1234.5678, u"G6", u"1234.57"},
      {123.456, u"g4", u"123.5"},
      {0.1, u"G17", u"0.10000000000000001"},
      {1.5, u"G1", u"2"},
      {0.95, u"G1", u"0.9"},  // stored as 0.94999999999999995559
      {9.5, u"G1", u"1E+01"},
      {0.0000123, u"G3", u"1.23E-05"},
      {1.0, u"G5", u"1"},
      // F and N: the exact value rounded half away from zero.
      {1234.5678, u"F", u"1234.57"},
      {1234.5678, u"N", u"1,234.57"},
      {-1234.5678, u"N3", u"-1,234.568"},
      {0.125, u"F2", u"0.13"},
      {belowEighth, u"F2", u"0.12"},
      {aboveEighth, u"F2", u"0.13"},
      {2.5, u"F0", u"3"},
      {-2.5, u"F0", u"-3"},
      {0.5, u"F0", u"1"},
      {0.25, u"F1", u"0.3"},
      {0.35, u"F1", u"0.3"},  // stored as 0.34999999999999997780
      {1.005, u"F2", u"1.00"},
      {99.99, u"F1", u"100.0"},
      {999.9, u"N0", u"1,000"},
      {0.1, u"F20", u"0.10000000000000000555"},
      {1e-5, u"F4", u"0.0000"},
      {-0.001, u"F2", u"-0.00"},
      {-0.0, u"F1", u"-0.0"},
      {1e21, u"F0", u"1000000000000000000000"},
      {1e23, u"N0", u"99,999,999,999,999,991,611,392"},
      // E: six decimals by default, at least three exponent digits.
      {1234.5678, u"E", u"1.234568E+003"},
      {1234.5678, u"e2", u"1.23e+003"},
      {0.0, u"E", u"0.000000E+000"},
      {-0.0, u"E1", u"-0.0E+000"},
      {1.0, u"E0", u"1E+000"},
      {0.125, u"E1", u"1.3E-001"},
      {belowEighth, u"E1", u"1.2E-001"},
      {0.3, u"E20", u"2.99999999999999988898E-001"},
      {kMax, u"E3", u"1.798E+308"},
      {kTiny, u"E", u"4.940656E-324"},
      {9.9999996, u"E5", u"1.00000E+001"},
      // C and P.
      {1234.5678, u"C", u"\u00A41,234.57"},
      {-1234.5678, u"C", u"(\u00A41,234.57)"},
      {0.5, u"C0", u"\u00A41"},
      {0.1234, u"P", u"12.34 %"},
      {-0.1234, u"P1", u"-12.3 %"},
      {0.005, u"P0", u"1 %"},
      {12.345, u"P0", u"1,235 %"},
      {0.1, u"P20", u"10.00000000000000055511 %"},  // scaled on the decimal digits
      // NaN and the infinities under any format.
      {kNaN, u"", u"NaN"},
      {kNaN, u"P", u"NaN"},
      {kInf, u"C", u"Infinity"},
      {-kInf, u"E", u"-Infinity"},
      {-kInf, u"N2", u"-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(Outcome([&] { return FormatNumber(c.value, c.format); })), Utf8(c.text))
        << c.value << " under " << Utf8(c.format);
  }
}

// The digits of the exact binary value, as many as a double can have.
std::string ExactDigits(double value) {
  char buffer[900];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 780);
  return std::string(buffer, written.ptr);
}

// Whether the exact value lies half-way between two texts with `decimals` digits after the
// point.
bool IsFixedTie(double value, int decimals) {
  char buffer[2000];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1100);
  const std::string text(buffer, written.ptr);
  const std::string tail = text.substr(text.find('.') + 1 + static_cast<std::size_t>(decimals));
  return tail.front() == '5' && tail.find_first_not_of('0', 1) == std::string::npos;
}

// Away from ties, rounding half away from zero and to_chars' half to even agree; on ties the
// result lies away from zero. Values are random bit patterns and random binary fractions,
// which hit ties often.
TEST(NumberFormat, FixedDigitsAreTheExactValueRoundedHalfAwayFromZero) {
  std::mt19937_64 random(20240601);
  int ties = 0;
  for (int i = 0; i < 20000; ++i) {
    double value;
    if (i % 2 == 0) {
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value) || std::fabs(value) > 1e30)
        continue;
    } else {
      value = std::ldexp(static_cast<double>(static_cast<std::int64_t>(random() % 200001) - 100000),
                         -static_cast<int>(random() % 12));
    }
    const int decimals = static_cast<int>(random() % 10);
    const std::u16string format = u"F" + std::u16string(1, static_cast<char16_t>(u'0' + decimals));
    const std::string text = Utf8(FormatNumber(value, format));
    char buffer[2000];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    const std::string evenText(buffer, written.ptr);
    SCOPED_TRACE(ExactDigits(value) + " F" + std::to_string(decimals));
    if (IsFixedTie(value, decimals)) {
      ++ties;
      // Away from zero: the magnitude is the larger of the two neighbours.
      const double shown = std::fabs(std::stod(text));
      EXPECT_GE(shown, std::fabs(value));
    } else if (std::signbit(value) && evenText.front() != '-') {
      EXPECT_EQ(text, "-" + evenText);  // a negative value keeps its sign at zero
    } else {
      EXPECT_EQ(text, evenText);
    }
  }
  EXPECT_GT(ties, 100);
}

// Every double reads back from its R, G17 and E16 texts.
TEST(NumberFormat, DoublesRoundTripThroughTheirTexts) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value))
      continue;
    for (const std::u16string_view format : {u"R", u"G17", u"E16"}) {
      const std::u16string text = FormatNumber(value, format);
      const double back = ParseNumber<double>(text, NumberStyles::Float);
      ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << Utf8(text);
    }
  }
}

TEST(NumberFormat, FormatsOutsideTheStandardOnesAreRefused) {
  const std::u16string_view formats[] = {
      u"Z",  u"Q2",  u"0.00", u"#,##0",   u"X2a",    u"2X",          u" X2",
      u"X ", u"X-1", u"D+2",  u"x\u0662", u"\u00C4", u"X1000000000", u"F1234567890",
  };
  for (const auto format : formats) {
    EXPECT_EQ(Utf8(Outcome([&] { return FormatNumber(std::int32_t{5}, format); })),
              Utf8(kBadSpecifier))
        << Utf8(format);
  }
  // D and X are for integers only.
  EXPECT_EQ(Outcome([] { return FormatNumber(1.0, u"D"); }), kBadSpecifier);
  EXPECT_EQ(Outcome([] { return FormatNumber(1.0, u"x2"); }), kBadSpecifier);
  // The largest precision is nine digits long.
  EXPECT_EQ(FormatNumber(std::int32_t{5}, u"D000000003"), u"005");
}

TEST(NumberFormat, ToStringOfABoxIsItsGeneralForm) {
  const std::int64_t integers[] = {0, 1, -1, 42, -9223372036854775807 - 1, 9223372036854775807};
  for (const auto v : integers)
    EXPECT_EQ(Int64(v).ToString(), Int64(v).ToString(u"G")) << v;
  EXPECT_EQ(Byte(0x0A).ToString(u"X2"), u"0A");
  EXPECT_EQ(Byte(0x0A).ToString(u"x2"), u"0a");
  EXPECT_EQ(Byte(200).ToString(u""), u"200");
  EXPECT_THROW(Byte(1).ToString(u"Y"), FormatException);

  // A boxed number is reached through IFormattable, as composite formatting reaches it.
  const ObjectRef boxed = Box(std::uint16_t{0xBEEF});
  const auto* formattable = dynamic_cast<const IFormattable*>(boxed.get());
  ASSERT_NE(formattable, nullptr);
  EXPECT_EQ(formattable->ToString(u"x"), u"beef");
  EXPECT_EQ(dynamic_cast<const IFormattable*>(Box(u"text").get()), nullptr);
  EXPECT_EQ(dynamic_cast<const IFormattable*>(Box(true).get()), nullptr);
}

// The rules of a two-character chunk under HexNumber, and of longer texts.
TEST(NumberParse, HexNumberAcceptsWhiteSpaceAndHexDigitsOnly) {
  struct Case {
    std::u16string_view text;
    int value;  // -1: FormatException
  };
  const Case cases[] = {
      {u"ab", 0xAB},    {u"AB", 0xAB},    {u"aB", 0xAB},       {u"00", 0},
      {u"ff", 255},     {u"09", 9},       {u" a", 0xA},        {u"a ", 0xA},
      {u"\ta", 0xA},    {u"a\r", 0xA},    {u"\n7", 7},         {u"7\v", 7},
      {u"\f7", 7},      {u"  ", -1},      {u"", -1},           {u"+a", -1},
      {u"-a", -1},      {u"0x", -1},      {u"g1", -1},         {u"1g", -1},
      {u"a.", -1},      {u"1,", -1},      {u"(1", -1},         {u"\u00A0a", -1},
      {u"a\u2000", -1}, {u"\u0661a", -1}, {u"\uFF21", -1},     {u"0x1", -1},
      {u"1 2", -1},     {u" 1 ", 1},      {u"0000000ff", 255}, {u"  \t\n  c  \r ", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    if (c.value < 0) {
      EXPECT_EQ(Outcome([&] {
                  return FormatNumber(ParseNumber<std::uint8_t>(c.text, NumberStyles::HexNumber),
                                      u"D");
                }),
                kBadNumber);
    } else {
      EXPECT_EQ(ParseNumber<std::uint8_t>(c.text, NumberStyles::HexNumber), c.value);
      EXPECT_EQ(Byte::Parse(c.text, NumberStyles::HexNumber), c.value);
    }
  }
  EXPECT_EQ(ParseNumber<std::uint8_t>(std::u16string_view(u"a\0", 2).substr(0, 1),
                                      NumberStyles::HexNumber),
            0xA);
  EXPECT_THROW(ParseNumber<std::uint8_t>(std::u16string_view(u"a\0", 2), NumberStyles::HexNumber),
               FormatException);
}

TEST(NumberParse, HexDigitsAreTheTwosComplementOfTheTypesWidth) {
  EXPECT_EQ(ParseNumber<std::int8_t>(u"FF", NumberStyles::HexNumber), -1);
  EXPECT_EQ(ParseNumber<std::int8_t>(u"80", NumberStyles::HexNumber), -128);
  EXPECT_EQ(ParseNumber<std::int16_t>(u"8000", NumberStyles::HexNumber), -32768);
  EXPECT_EQ(ParseNumber<std::int32_t>(u"ffffffff", NumberStyles::HexNumber), -1);
  EXPECT_EQ(ParseNumber<std::int32_t>(u"7FFFFFFF", NumberStyles::HexNumber), 0x7FFFFFFF);
  EXPECT_EQ(ParseNumber<std::uint64_t>(u"FFFFFFFFFFFFFFFF", NumberStyles::HexNumber),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(ParseNumber<std::int64_t>(u"8000000000000000", NumberStyles::HexNumber),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(ParseNumber<std::uint16_t>(u"0000000000000000000abc", NumberStyles::HexNumber), 0xABC);
  // Only the white-space flags that are given count.
  EXPECT_EQ(ParseNumber<std::uint8_t>(u"f", NumberStyles::AllowHexSpecifier), 15);
  EXPECT_THROW(ParseNumber<std::uint8_t>(u" f", NumberStyles::AllowHexSpecifier), FormatException);
  EXPECT_EQ(ParseNumber<std::uint8_t>(
                u" f", NumberStyles::AllowHexSpecifier | NumberStyles::AllowLeadingWhite),
            15);
  EXPECT_THROW(ParseNumber<std::uint8_t>(
                   u"f ", NumberStyles::AllowHexSpecifier | NumberStyles::AllowLeadingWhite),
               FormatException);
}

TEST(NumberParse, ValuesOutsideTheTypeOverflow) {
  struct Case {
    std::function<void()> parse;
    std::u16string_view message;  // empty: no error
  };
  constexpr std::u16string_view kByte =
      u"OverflowException: Value was either too large or too small for an unsigned byte.";
  constexpr std::u16string_view kSByte =
      u"OverflowException: Value was either too large or too small for a signed byte.";
  constexpr std::u16string_view kInt32 =
      u"OverflowException: Value was either too large or too small for an Int32.";
  constexpr std::u16string_view kUInt64 =
      u"OverflowException: Value was either too large or too small for a UInt64.";
  constexpr std::u16string_view kInt64 =
      u"OverflowException: Value was either too large or too small for an Int64.";
  using S = NumberStyles;
  const Case cases[] = {
      {[] { ParseNumber<std::uint8_t>(u"100", S::HexNumber); }, kByte},
      {[] { ParseNumber<std::uint8_t>(u"256", S::Integer); }, kByte},
      {[] { ParseNumber<std::uint8_t>(u"-1", S::Integer); }, kByte},
      {[] { ParseNumber<std::uint8_t>(u"255", S::Integer); }, u""},
      {[] { ParseNumber<std::uint8_t>(u"-0", S::Integer); }, u""},
      {[] { ParseNumber<std::int8_t>(u"-129", S::Integer); }, kSByte},
      {[] { ParseNumber<std::int8_t>(u"128", S::Integer); }, kSByte},
      {[] { ParseNumber<std::int8_t>(u"1FF", S::HexNumber); }, kSByte},
      {[] { ParseNumber<std::int32_t>(u"1FFFFFFFF", S::HexNumber); }, kInt32},
      {[] { ParseNumber<std::int32_t>(u"2147483648", S::Integer); }, kInt32},
      {[] { ParseNumber<std::int32_t>(u"-2147483649", S::Integer); }, kInt32},
      {[] { ParseNumber<std::int32_t>(u"1e10", S::Float); }, kInt32},
      {[] { ParseNumber<std::int32_t>(u"1.5", S::Number); }, kInt32},
      {[] { ParseNumber<std::int32_t>(u"15e-1", S::Float); }, kInt32},
      {[] { ParseNumber<std::uint64_t>(u"18446744073709551616", S::Integer); }, kUInt64},
      {[] { ParseNumber<std::uint64_t>(u"99999999999999999999", S::Integer); }, kUInt64},
      {[] { ParseNumber<std::uint64_t>(u"10000000000000000000000", S::Integer); }, kUInt64},
      {[] { ParseNumber<std::int64_t>(u"9223372036854775808", S::Integer); }, kInt64},
      {[] { ParseNumber<std::int64_t>(u"1e99999999999999999999", S::Float); }, kInt64},
      // A text that the style refuses is reported as such before any overflow.
      {[] { ParseNumber<std::uint8_t>(u"1FFg", S::HexNumber); }, kBadNumber},
      {[] { ParseNumber<std::uint8_t>(u"999x", S::Integer); }, kBadNumber},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Utf8(Outcome([&] {
                cases[i].parse();
                return std::u16string();
              })),
              Utf8(cases[i].message));
  }
}

TEST(NumberParse, IntegersUnderTheDecimalStyles) {
  struct Case {
    std::u16string_view text;
    NumberStyles style;
    std::int64_t value;
    bool accepted;
  };
  using S = NumberStyles;
  const Case cases[] = {
      {u"0", S::Integer, 0, true},
      {u"42", S::Integer, 42, true},
      {u"-42", S::Integer, -42, true},
      {u"+42", S::Integer, 42, true},
      {u"  \t42\r\n ", S::Integer, 42, true},
      {u" -42 ", S::Integer, -42, true},
      {u"007", S::Integer, 7, true},
      {u"-9223372036854775808", S::Integer, std::numeric_limits<std::int64_t>::min(), true},
      {u"", S::Integer, 0, false},
      {u" ", S::Integer, 0, false},
      {u"-", S::Integer, 0, false},
      {u"- 42", S::Integer, 0, false},  // no white space after the sign
      {u"4 2", S::Integer, 0, false},
      {u"--42", S::Integer, 0, false},
      {u"42-", S::Integer, 0, false},
      {u"1,000", S::Integer, 0, false},
      {u"1.0", S::Integer, 0, false},
      {u"1e3", S::Integer, 0, false},
      {u"\u00A042", S::Integer, 0, false},
      {u"\u0664\u0662", S::Integer, 0, false},  // only ASCII digits
      {u"ff", S::Integer, 0, false},
      {u"42", S::None, 42, true},
      {u" 42", S::None, 0, false},
      {u"-42", S::None, 0, false},
      {u"42-", S::AllowTrailingSign, -42, true},
      {u"-42-", S::AllowTrailingSign | S::AllowLeadingSign, 0, false},
      {u"(42)", S::AllowParentheses, -42, true},
      {u"(42", S::AllowParentheses, 0, false},
      {u"42)", S::AllowParentheses, 0, false},
      {u"(-42)", S::AllowParentheses | S::AllowLeadingSign, 0, false},
      {u"1,234,567", S::Number, 1234567, true},
      {u"1,2,,3", S::Number, 123, true},
      {u",123", S::Number, 0, false},
      {u"1,234.000", S::Number, 1234, true},
      {u"1.", S::Number, 1, true},
      {u".0", S::Number, 0, true},
      {u".", S::Number, 0, false},
      {u"-1.50e1", S::Float, -15, true},
      {u"12e-1", S::Float, 0, false},  // 1.2: not an integer (overflow, see above)
      {u"1200e-2", S::Float, 12, true},
      {u"0e999999", S::Float, 0, true},
      {u"1E+2", S::Float, 100, true},
      {u"1e", S::Float, 0, false},
      {u"1e+", S::Float, 0, false},
      {u"\u00A4 1,000", S::Currency, 1000, true},
      {u"(\u00A41,000.00)", S::Currency, -1000, true},
      {u"1,000\u00A4", S::Currency, 1000, true},
      {u"\u00A41\u00A4", S::Currency, 0, false},
      {u" 1.5e1 ", S::Any, 15, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    if (c.accepted) {
      EXPECT_EQ(ParseNumber<std::int64_t>(c.text, c.style), c.value);
    } else {
      EXPECT_ANY_THROW(ParseNumber<std::int64_t>(c.text, c.style));
      if (c.text != u"12e-1") {
        EXPECT_THROW(ParseNumber<std::int64_t>(c.text, c.style), FormatException);
      }
    }
  }
}

TEST(NumberParse, DoublesUnderTheDecimalStyles) {
  struct Case {
    std::u16string_view text;
    NumberStyles style;
    std::u16string_view outcome;  // the R text of the value, or the error
  };
  using S = NumberStyles;
  constexpr auto kFloat = S::Float | S::AllowThousands;
  constexpr std::u16string_view kOverflow =
      u"OverflowException: Value was either too large or too small for a Double.";
  const Case cases[] = {
      {u"1.5", kFloat, u"1.5"},
      {u" -1,234.5e-2 ", kFloat, u"-12.345"},
      {u"0.1", kFloat, u"0.1"},
      {u".5", kFloat, u"0.5"},
      {u"5.", kFloat, u"5"},
      {u"-0", kFloat, u"-0"},
      {u"-0.0e5", kFloat, u"-0"},
      {u"1E+2", kFloat, u"100"},
      {u"1e-2", kFloat, u"0.01"},
      {u"00000000000000000000000000000000000000001e-5", kFloat, u"1E-05"},
      {u"1.7976931348623157e308", kFloat, u"1.7976931348623157E+308"},
      {u"4.9e-324", kFloat, u"5E-324"},
      {u"3e-324", kFloat, u"5E-324"},
      {u"2e-324", kFloat, u"0"},  // below half the smallest double
      {u"1e-400", kFloat, u"0"},
      {u"-1e-99999999999", kFloat, u"-0"},
      {u"0e99999999999", kFloat, u"0"},
      {u"1.7976931348623159e308", kFloat, kOverflow},  // rounds to infinity
      {u"1e400", kFloat, kOverflow},
      {u"-1e99999999999", kFloat, kOverflow},
      {u"NaN", kFloat, u"NaN"},
      {u" Infinity ", kFloat, u"Infinity"},
      {u"-Infinity", kFloat, u"-Infinity"},
      {u" NaN", S::None, kBadNumber},
      {u"nan", kFloat, kBadNumber},
      {u"inf", kFloat, kBadNumber},
      {u"1e", kFloat, kBadNumber},
      {u"e5", kFloat, kBadNumber},
      {u"1.5.5", kFloat, kBadNumber},
      {u"1,5", S::Float, kBadNumber},
      {u"1.5", S::Integer, kBadNumber},
      {u"1e5", S::Number, kBadNumber},
      {u"0x1p3", kFloat, kBadNumber},
      {u"(2.5)", S::Currency, u"-2.5"},
      {u"\u00A41,234.5", S::Currency, u"1234.5"},
      {u"2.5-", S::Number, u"-2.5"},
      {u"", kFloat, kBadNumber},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        Utf8(Outcome([&] { return FormatNumber(ParseNumber<double>(c.text, c.style), u"R"); })),
        Utf8(c.outcome))
        << Utf8(c.text);
  }
  // Long texts of plain digits at both ends of the range.
  const std::u16string largest = u"17976931348623157" + std::u16string(292, u'0');
  EXPECT_EQ(ParseNumber<double>(largest, kFloat), std::numeric_limits<double>::max());
  EXPECT_THROW(ParseNumber<double>(u"2" + largest, kFloat), OverflowException);
  const std::u16string smallest = u"0." + std::u16string(323, u'0') + u"49406564584124654";
  EXPECT_EQ(ParseNumber<double>(smallest, kFloat), std::numeric_limits<double>::denorm_min());
}

TEST(NumberParse, StylesThePlatformRefusesAreArgumentErrors) {
  using S = NumberStyles;
  constexpr std::u16string_view kHexCombination =
      u"ArgumentException: With the AllowHexSpecifier bit set in the enum bit field, the only "
      u"other valid bits that can be combined into the enum value must be a subset of those in "
      u"HexNumber.";
  auto parseInt = [](S style) {
    return Outcome([&] { return FormatNumber(ParseNumber<std::int32_t>(u"1", style), u"D"); });
  };
  EXPECT_EQ(parseInt(S::AllowHexSpecifier | S::AllowLeadingSign), kHexCombination);
  EXPECT_EQ(parseInt(S::HexNumber | S::AllowThousands), kHexCombination);
  EXPECT_EQ(parseInt(static_cast<S>(1024)),
            u"ArgumentException: An undefined NumberStyles value is being used.");
  EXPECT_EQ(parseInt(static_cast<S>(-1)),
            u"ArgumentException: An undefined NumberStyles value is being used.");
  EXPECT_EQ(Outcome([] { return FormatNumber(ParseNumber<double>(u"1", S::HexNumber), u"G"); }),
            u"ArgumentException: The number style AllowHexSpecifier is not supported on floating "
            u"point data types.");
  try {
    ParseNumber<std::uint8_t>(u"1", S::Any | S::AllowHexSpecifier);
    FAIL() << "no error";
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.ParamName(), u"style");
  }
}

TEST(NumberParse, ParseOnABoxUsesThePlatformsDefaultStyle) {
  EXPECT_EQ(Int32::Parse(u" -12 "), -12);
  EXPECT_THROW(Int32::Parse(u"1,000"), FormatException);
  EXPECT_EQ(UInt16::Parse(u"ffff", NumberStyles::HexNumber), 0xFFFF);
  EXPECT_EQ(SByte::Parse(u"-128"), -128);
  EXPECT_EQ(UInt64::Parse(u"18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(Double::Parse(u"1,000.5e1"), 10005.0);
  EXPECT_THROW(Double::Parse(u"(1)"), FormatException);
}

// Every value of a type reads back from each of its own texts.
TEST(NumberParse, EveryByteAndShortRoundTrips) {
  for (int v = 0; v <= 255; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    ASSERT_EQ(Byte::Parse(Byte(b).ToString(u"X2"), NumberStyles::HexNumber), b);
    ASSERT_EQ(Byte::Parse(Byte(b).ToString(u"x"), NumberStyles::HexNumber), b);
    ASSERT_EQ(Byte::Parse(Byte(b).ToString()), b);
  }
  for (int v = -32768; v <= 32767; ++v) {
    const auto s = static_cast<std::int16_t>(v);
    ASSERT_EQ(Int16::Parse(Int16(s).ToString(u"X"), NumberStyles::HexNumber), s);
    ASSERT_EQ(Int16::Parse(Int16(s).ToString(u"N0"), NumberStyles::Number), s);
    ASSERT_EQ(Int16::Parse(Int16(s).ToString(u"C"), NumberStyles::Currency), s);
    ASSERT_EQ(Int16::Parse(Int16(s).ToString()), s);
  }
}

TEST(WhiteSpace, TheTrimSetIsUnicodesWhiteSpace) {
  auto listed = [](char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
  };
  int count = 0;
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const auto unit = static_cast<char16_t>(c);
    const bool expected = listed(c);
    ASSERT_EQ(IsWhiteSpace(unit), expected) << std::hex << static_cast<int>(c);
    ASSERT_EQ(IsNumberWhiteSpace(unit), c == 0x20 || (c >= 0x09 && c <= 0x0D))
        << std::hex << static_cast<int>(c);
    count += expected;
  }
  EXPECT_EQ(count, 25);
  // Look-alikes that are not white space.
  for (const char16_t c : {u'\u180E', u'\u200B', u'\uFEFF', u'\u0000', u'\u001F', u'\u200C'})
    EXPECT_FALSE(IsWhiteSpace(c)) << std::hex << static_cast<int>(c);
  static_assert(IsNumberWhiteSpace(u' ') && !IsNumberWhiteSpace(u'\u00A0'));
}

TEST(WhiteSpace, TrimRemovesWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::u16string_view text, trimmed;
  };
  const Case cases[] = {
      {u"", u""},
      {u"   ", u""},
      {u"\t\r\n\u3000", u""},
      {u"a", u"a"},
      {u"  a b  ", u"a b"},
      {u"\u00A0\u2028word\u205F\u0085", u"word"},
      {u"\u200Bword\u200B", u"\u200Bword\u200B"},  // a zero-width space is not white space
      {u"x\u3000", u"x"},
      {u"\u3000x", u"x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(TrimWhiteSpace(c.text)), Utf8(c.trimmed)) << Utf8(c.text);
  const std::u16string text = u"  inner  ";
  const auto trimmed = TrimWhiteSpace(text);
  EXPECT_EQ(trimmed.data(), text.data() + 2);  // a view of the argument, not a copy
}

}  // namespace
}  // namespace brackenmoor::platform
