#include "brackenmoor/common/string_utilities.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/formatting/number_format.h"
#include "support/module_bytes.h"

namespace brackenmoor::common {
namespace {

using platform::ByteArray;
using platform::Text;
using platform::TextView;

const std::u16string kLengthError = u"The hexadecimal text is null or has an odd number of digits.";

std::string Show(TextView text) {
  return text ? platform::ToUtf8(*text) : "(null)";
}

struct BlankCase {
  TextView value;
  bool blank;
  Text trimmed;
};

TEST(StringUtilitiesBlank, IsBlankBlankToNullAndTrimAgree) {
  const BlankCase cases[] = {
      {std::nullopt, true, std::nullopt},
      {u"", true, u""},
      {u"   ", true, u""},
      {u" \t\r\n\v\f", true, u""},
      {u"\u00a0\u2028\u3000\u0085", true, u""},  // Unicode white space beyond ASCII
      {u" a ", false, u"a"},
      {u"  word\tand word \n", false, u"word\tand word"},
      {u"\u200b", false, u"\u200b"},  // a zero-width space is not white space
  };
  for (const BlankCase& c : cases) {
    SCOPED_TRACE(Show(c.value));
    EXPECT_EQ(StringUtilities::IsBlank(c.value), c.blank);
    EXPECT_EQ(StringUtilities::Trim(c.value), c.trimmed);
    // Not trimmed: a text that is not blank comes back whole.
    EXPECT_EQ(StringUtilities::BlankToNull(c.value), c.blank ? Text() : platform::ToText(c.value));
  }
}

struct StripCase {
  TextView value;
  TextView characters;
  Text expected;
};

TEST(StringUtilitiesStrip, DropsEveryUnitOfTheSet) {
  const std::u16string surrogates = u"a\U0001F600b";  // a pair: D83D DE00
  const std::u16string lowHalf(1, char16_t{0xDE00});
  const std::u16string highHalfLeft{u'a', 0xD83D, u'b'};
  const StripCase cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, u"abc", std::nullopt},
      {u"", std::nullopt, u""},
      {u"", u"x", u""},
      {u"abc", u"", u"abc"},
      {u"abcabc", u"cab", u""},
      {u"-a-b--c-", u"-", u"abc"},
      {u"a-b:c d", u":- ", u"abcd"},
      {u"AaBb", u"ab", u"AB"},  // case-sensitive
      {u"caf\u00e9 \u2013 ok", u"\u00e9\u2013", u"caf  ok"},
      {surrogates, lowHalf, highHalfLeft},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(Show(c.value) + " without " + Show(c.characters));
    EXPECT_EQ(StringUtilities::Strip(c.value, c.characters), c.expected);
  }
}

TEST(StringUtilitiesStrip, RefusesANullSetOnlyWhenThereIsSomethingToLookUp) {
  try {
    StringUtilities::Strip(u"a", std::nullopt);
    FAIL() << "no error";
  } catch (const platform::ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), u"characters");
  }
}

TEST(StringUtilitiesStrip, WithoutASetDropsAsciiWhiteSpace) {
  EXPECT_EQ(StringUtilities::Strip(std::nullopt), std::nullopt);
  EXPECT_EQ(StringUtilities::Strip(u""), u"");
  EXPECT_EQ(StringUtilities::Strip(u" a\tb\r\nc\v\fd "), u"abcd");
  EXPECT_EQ(StringUtilities::Strip(u"a\u00a0b"), u"a\u00a0b");
}

TEST(StringUtilitiesUtf8, EveryTextParameterTakesUtf8AndRefusesItIllFormed) {
  using namespace std::string_literals;
  EXPECT_EQ(StringUtilities::Trim(" Gr\xc3\xbc\xc3\x9f"
                                  "e\xe3\x80\x80"),
            Text(u"Gr\u00fc\u00dfe"));
  EXPECT_EQ(StringUtilities::Trim(u8"\u00a0x "), Text(u"x"));
  EXPECT_TRUE(StringUtilities::IsBlank(std::string("\xc2\xa0\t")));
  EXPECT_EQ(StringUtilities::BlankToNull(std::string_view(" ")), Text());
  EXPECT_EQ(StringUtilities::Strip("(555) 123-4567", u"() -"), Text(u"5551234567"));
  EXPECT_EQ(StringUtilities::Strip(u"a\u00e9-b", "\xc3\xa9-"), Text(u"ab"));
  EXPECT_EQ(StringUtilities::Strip("a\0b"s), Text(u"a\0b"s));  // a NUL is a character
  EXPECT_EQ(StringUtilities::FirstLine("Subject\r\nBody"s), Text(u"Subject"));
  EXPECT_EQ(StringUtilities::FromHex("dead-beef"), (ByteArray{0xDE, 0xAD, 0xBE, 0xEF}));
  const char* const null = nullptr;
  EXPECT_EQ(StringUtilities::Trim(null), Text());
  EXPECT_THROW(StringUtilities::Trim("a\xff"), platform::ArgumentException);
  EXPECT_THROW(StringUtilities::Strip(u"abc", "\xc0\x80"), platform::ArgumentException);
  EXPECT_THROW(StringUtilities::FromHex("de\xad"), platform::ArgumentException);
}

TEST(StringUtilitiesFirstLine, StopsAtTheFirstCarriageReturnOrLineFeed) {
  const std::pair<TextView, Text> cases[] = {
      {std::nullopt, std::nullopt},
      {u"", u""},
      {u"one line", u"one line"},
      {u"abc\r\ndef", u"abc"},
      {u"abc\rdef", u"abc"},
      {u"abc\ndef\rghi", u"abc"},
      {u"\nabc\ndef", u"\nabc\ndef"},  // a text that begins with a break comes back whole
      {u"\r", u"\r"},
      {u"a\fb\vc\u2028d\u0085e", u"a\fb\vc\u2028d\u0085e"},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(Show(value));
    EXPECT_EQ(StringUtilities::FirstLine(value), expected);
  }
}

// The message of the byte parse's own error for `chunk`.
std::u16string ParseError(std::u16string_view chunk) {
  try {
    platform::Byte::Parse(chunk, platform::NumberStyles::HexNumber);
  } catch (const platform::FormatException& error) {
    return error.Message();
  }
  ADD_FAILURE() << "the parse accepts " << platform::ToUtf8(chunk);
  return {};
}

// Bytes, or the message of the FormatException.
using Answer = std::variant<ByteArray, std::u16string>;

template <class Form>
Answer Answering(Form form) {
  try {
    return form();
  } catch (const platform::FormatException& error) {
    return error.Message();
  }
}

// The answer of FromHex, after checking that every buffer form gives the same: into a buffer
// that holds other bytes (left empty by an error), into a span of half the units and more (the
// bytes at its start), and into a span too small (the size it needs, or the same error).
Answer Decode(TextView hex) {
  const Answer expected = Answering([&] { return StringUtilities::FromHex(hex); });
  const ByteArray* bytes = std::get_if<ByteArray>(&expected);
  std::vector<std::uint8_t> buffer(7, 0xEE);
  buffer.reserve(4096);
  EXPECT_EQ(Answering([&] {
              StringUtilities::FromHex(hex, buffer);
              return buffer;
            }),
            expected);
  if (!bytes) {
    EXPECT_TRUE(buffer.empty());
  }
  const std::size_t room = hex ? hex->size() / 2 : 0;
  for (std::size_t spare : {0, 9}) {
    ByteArray span(room + spare, 0xEE);
    EXPECT_EQ(Answering([&] {
                const std::size_t size =
                    StringUtilities::FromHex(hex, std::span<std::uint8_t>(span));
                EXPECT_LE(size, span.size());
                span.resize(std::min(size, span.size()));
                return span;
              }),
              expected);
  }
  if (!bytes || bytes->empty())
    return expected;
  ByteArray small(bytes->size() - 1, 0xEE);
  EXPECT_EQ(StringUtilities::FromHex(hex, std::span<std::uint8_t>(small)), bytes->size());
  ByteArray exact(bytes->size(), 0xEE);
  EXPECT_EQ(StringUtilities::FromHex(hex, std::span<std::uint8_t>(exact)), bytes->size());
  EXPECT_EQ(exact, *bytes);
  return expected;
}

// ToHex, after checking that the buffer forms give the same: into a text that held other units,
// into a span of the right size and more (the units at its start, the rest untouched), and into
// a span too small (the size it needs, nothing written).
std::u16string Encode(std::span<const std::uint8_t> data, bool hyphenate) {
  const std::u16string expected = StringUtilities::ToHex(data, hyphenate);
  std::u16string buffer(u"left over from before");
  StringUtilities::ToHex(data, buffer, hyphenate);
  EXPECT_EQ(buffer, expected);
  const std::size_t capacity = buffer.capacity();
  StringUtilities::ToHex(data.first(data.size() / 2), buffer, hyphenate);
  EXPECT_EQ(buffer, StringUtilities::ToHex(data.first(data.size() / 2), hyphenate));
  EXPECT_EQ(buffer.capacity(), capacity);  // a shorter text reuses the space
  std::u16string span(expected.size() + 3, u'~');
  EXPECT_EQ(StringUtilities::ToHex(data, std::span<char16_t>(span), hyphenate), expected.size());
  EXPECT_EQ(span, expected + u"~~~");
  if (!expected.empty()) {
    std::u16string small(expected.size() - 1, u'~');
    EXPECT_EQ(StringUtilities::ToHex(data, std::span<char16_t>(small), hyphenate), expected.size());
    EXPECT_EQ(small, std::u16string(expected.size() - 1, u'~'));
  }
  return expected;
}

TEST(StringUtilitiesToHex, WritesTwoDigitsAByteAndSeparatesPairs) {
  struct Case {
    ByteArray data;
    std::u16string_view plain, hyphenated;
  };
  const Case cases[] = {
      {{}, u"", u""},
      {{0x0A}, u"0A", u"0A"},
      {{0x00, 0xFF}, u"00FF", u"00FF"},
      {{0x01, 0x23, 0x45}, u"012345", u"0123-45"},
      {{0x01, 0x23, 0x45, 0x67}, u"01234567", u"0123-4567"},
      {{0x01, 0x23, 0x45, 0x67, 0x89}, u"0123456789", u"0123-4567-89"},
      {{0xab, 0xcd, 0xef, 0x10, 0x32, 0x54}, u"ABCDEF103254", u"ABCD-EF10-3254"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.data, false), c.plain);
    EXPECT_EQ(StringUtilities::ToHex(c.data), c.plain);  // without separators unless asked
    EXPECT_EQ(Encode(c.data, true), c.hyphenated);
  }
  // Long enough for the vector paths: every byte value, in order.
  ByteArray all(256);
  for (int b = 0; b < 256; ++b)
    all[b] = static_cast<std::uint8_t>(b);
  const std::u16string hex = Encode(all, true);
  EXPECT_EQ(hex.substr(0, 15), u"0001-0203-0405-");
  EXPECT_EQ(hex.substr(hex.size() - 9), u"FCFD-FEFF");
  EXPECT_EQ(std::count(hex.begin(), hex.end(), u'-'), 127);
}

TEST(StringUtilitiesFromHex, DecodesOrGivesTheRightError) {
  const std::u16string clean(64, u'a');
  const std::pair<TextView, Answer> cases[] = {
      {u"", ByteArray{}},
      {u"-: \t\r\n", ByteArray{}},
      {u"0a1B", ByteArray{0x0A, 0x1B}},
      {u"0A1b", ByteArray{0x0A, 0x1B}},
      {u"0a-1b:2C 3d\t4E\r\n5f", ByteArray{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}},
      {u"0-a-1-b", ByteArray{0x0A, 0x1B}},  // the separators go first, wherever they stand
      {clean, ByteArray(32, 0xAA)},
      // White space the strip leaves takes a place in its chunk.
      {u"\vA", ByteArray{0x0A}},
      {u"A\f", ByteArray{0x0A}},
      {u"\v0AB", ByteArray{0x00, 0xAB}},  // chunks "\v0", "AB"
      {u"\v0AB\fC", ByteArray{0x00, 0xAB, 0x0C}},
      {u"\v0AB\f", kLengthError},
      // The length comes first, before any chunk is looked at.
      {std::nullopt, kLengthError},
      {u"ABC", kLengthError},
      {u"A-B-C", kLengthError},
      {u"GGG", kLengthError},
      // Bad chunks give the parser's own error.
      {u"GG", ParseError(u"GG")},
      {u"0x1F", ParseError(u"0x")},
      {u"0A\v\v", ParseError(u"\v\v")},
      {u"+1", ParseError(u"+1")},
      {u"\u0661\u0662", ParseError(u"\u0661\u0662")},  // digits of another script
  };
  for (const auto& [hex, expected] : cases) {
    SCOPED_TRACE(Show(hex));
    EXPECT_EQ(Decode(hex), expected);
  }
  EXPECT_NE(ParseError(u"GG"), kLengthError);
}

TEST(StringUtilitiesFromHex, LongTextsWithUnitsOutsideTheStripSetKeepTheChunkRules) {
  const std::u16string clean = StringUtilities::ToHex(ByteArray(1000, 0x5A), false);
  // White space in a chunk: "5\v" is 5.
  std::u16string spaced = clean;
  spaced[1001] = u'\v';
  ByteArray expected(1000, 0x5A);
  expected[500] = 0x05;
  EXPECT_EQ(Decode(spaced), Answer(expected));
  // A leading white space shifts the pairing of every digit after it.
  ByteArray shifted(1001, 0xA5);
  shifted.front() = 0x05;
  shifted.back() = 0x0A;
  EXPECT_EQ(Decode(u"\v" + clean + u"\f"), Answer(shifted));
  // A bad chunk far in; a bad unit in a text of odd length is a length error.
  std::u16string bad = clean;
  bad[1000] = u'z';
  EXPECT_EQ(Decode(bad), Answer(ParseError(u"zA")));
  EXPECT_EQ(Decode(bad + u"-0"), Answer(kLengthError));
}

// Reads hexadecimal text plainly: drops the strip units, checks the length, parses each chunk.
Answer DecodeReference(std::u16string_view hex) {
  std::u16string digits;
  for (char16_t c : hex)
    if (std::u16string_view(u"-: \t\r\n").find(c) == std::u16string_view::npos)
      digits += c;
  if (digits.size() % 2 != 0)
    return kLengthError;
  ByteArray bytes;
  for (std::size_t k = 0; k < digits.size(); k += 2) {
    try {
      bytes.push_back(platform::Byte::Parse(std::u16string_view(digits).substr(k, 2),
                                            platform::NumberStyles::HexNumber));
    } catch (const platform::FormatException& error) {
      return error.Message();
    }
  }
  return bytes;
}

// Hyphenated text decodes into a result of its exact size; wherever the layout breaks, the
// result grows for the rest, which may hold more bytes than the layout would have.
TEST(StringUtilitiesFromHex, GroupedTextDecodesWhereverItsLayoutBreaks) {
  std::mt19937 random(31);
  std::uniform_int_distribution<int> byte(0, 255);
  // Texts shorter than a block of sixteen groups; of one block and of two blocks, with a last
  // block that overlaps the one before and a last group of two digits after it; of two blocks
  // exactly; of three blocks and a last block that overlaps the third.
  for (std::size_t size : {31, 35, 67, 64, 100}) {
    ByteArray data(size);
    for (auto& b : data)
      b = static_cast<std::uint8_t>(byte(random));
    const std::u16string text = StringUtilities::ToHex(data, true);
    ASSERT_EQ(Decode(text), Answer(data));
    for (std::size_t k = 0; k < text.size(); ++k) {
      const std::string at = std::to_string(size) + " bytes, at " + std::to_string(k);
      for (char16_t c : {u':', u'-', u'7', u'g', u'\v'}) {
        std::u16string changed = text;
        changed[k] = c;
        ASSERT_EQ(Decode(changed), DecodeReference(changed)) << at << " replaced";
      }
      std::u16string removed = text;
      removed.erase(k, 1);
      ASSERT_EQ(Decode(removed), DecodeReference(removed)) << at << " removed";
      for (std::u16string_view units : {u"7", u"77", u"7777", u"-"}) {
        std::u16string inserted = text;
        inserted.insert(k, units);
        ASSERT_EQ(Decode(inserted), DecodeReference(inserted)) << at << " inserted";
      }
    }
  }
}

TEST(StringUtilitiesHex, FromHexReadsBackEveryOutputOfToHex) {
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 300);
  for (int round = 0; round < 2000; ++round) {
    ByteArray data(static_cast<std::size_t>(length(random)));
    for (auto& b : data)
      b = static_cast<std::uint8_t>(byte(random));
    for (bool hyphenate : {false, true}) {
      const std::u16string hex = Encode(data, hyphenate);
      ASSERT_EQ(Decode(hex), Answer(data)) << platform::ToUtf8(hex);
    }
  }
}

TEST(StringUtilitiesHex, FirstUseFromManyThreadsAtOnce) {
  const ByteArray data{0xDE, 0xAD, 0xBE, 0xEF, 0x01};
  std::vector<std::u16string> encoded(8);
  std::vector<ByteArray> decoded(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < encoded.size(); ++t) {
    threads.emplace_back([&, t] {
      encoded[t] = StringUtilities::ToHex(data, t % 2 == 0);
      decoded[t] = StringUtilities::FromHex(u"dead-beef-01");
      EXPECT_EQ(StringUtilities::Strip(u"a b", u" "), u"ab");
    });
  }
  for (auto& thread : threads)
    thread.join();
  for (std::size_t t = 0; t < encoded.size(); ++t) {
    EXPECT_EQ(encoded[t], t % 2 == 0 ? u"DEAD-BEEF-01" : u"DEADBEEF01");
    EXPECT_EQ(decoded[t], data);
  }
}

TEST(StringUtilitiesLiterals, TheFixedTextsAreNotInTheModule) {
  const std::string module = brackenmoor::testing::ReadModule(COMMON_MODULE_PATH);
  ASSERT_FALSE(module.empty());
  // The texts long enough not to occur by chance among the module's bytes; the one-unit
  // separator, the two-unit byte format and the parameter names (which the debug information
  // holds anyway) are enciphered the same way.
  for (std::u16string_view text :
       {std::u16string_view(kLengthError), std::u16string_view(u" \t\n\r\v\f"),
        std::u16string_view(u"-: \t\r\n"),
        std::u16string_view(u"The range does not lie within the source array.")}) {
    SCOPED_TRACE(platform::ToUtf8(text));
    EXPECT_FALSE(brackenmoor::testing::ModuleHolds(module, text));
  }
}

}  // namespace
}  // namespace brackenmoor::common
