// Every kernel against plain references written from the definitions, on random inputs built
// to cross the vector block boundaries.
#include "text/detail/text_kernels.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/strip_reference.h"

namespace brackenmoor::common::detail {
namespace {

using brackenmoor::testing::StripReference;

std::vector<Kernel> Kernels() {
  std::vector<Kernel> kernels;
  for (Kernel k : {Kernel::Scalar, Kernel::Sse2, Kernel::Avx2, Kernel::Avx512})
    if (KernelAvailable(k))
      kernels.push_back(k);
  return kernels;
}

const char* Name(Kernel k) {
  return k == Kernel::Scalar ? "scalar"
         : k == Kernel::Sse2 ? "sse2"
         : k == Kernel::Avx2 ? "avx2"
                             : "avx512";
}

// The kernels that the tests below compare are those the build has and the processor runs: with
// the vector kernels SSE2 is always among them (every x86-64 processor has it), AVX2 and AVX-512
// where the processor has them (AVX-512 only beside AVX2), the fastest of them the one that
// runs; without them the scalar kernel alone, which is then the one that runs.
TEST(TextKernels, TheBuildOffersTheKernelsItWasBuiltWith) {
  EXPECT_TRUE(KernelAvailable(Kernel::Scalar));
  EXPECT_TRUE(KernelAvailable(FastestKernel()));
  EXPECT_EQ(KernelAvailable(Kernel::Sse2), BRACKENMOOR_TEXT_VECTOR_KERNELS != 0);
  if (BRACKENMOOR_TEXT_VECTOR_KERNELS) {
    EXPECT_NE(FastestKernel(), Kernel::Scalar);
    EXPECT_TRUE(!KernelAvailable(Kernel::Avx512) || KernelAvailable(Kernel::Avx2));
    EXPECT_EQ(FastestKernel(), KernelAvailable(Kernel::Avx512) ? Kernel::Avx512
                               : KernelAvailable(Kernel::Avx2) ? Kernel::Avx2
                                                               : Kernel::Sse2);
  } else {
    EXPECT_FALSE(KernelAvailable(Kernel::Avx2));
    EXPECT_FALSE(KernelAvailable(Kernel::Avx512));
    EXPECT_EQ(FastestKernel(), Kernel::Scalar);
  }
}

// Every length up to a few of the largest blocks (64 bytes, after a lead-in of up to 30 that
// aligns the output), and some long ones.
std::vector<std::size_t> Lengths() {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 200; ++n)
    lengths.push_back(n);
  for (std::size_t n : {255, 256, 257, 1000, 4099})
    lengths.push_back(n);
  return lengths;
}

std::u16string RandomText(std::mt19937& random, std::u16string_view alphabet, std::size_t size) {
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::u16string text(size, u'\0');
  for (char16_t& c : text)
    c = alphabet[pick(random)];
  return text;
}

TEST(TextKernels, StripAgreesWithThePlainDefinitionForEverySet) {
  // Units chosen to look alike to careless vector code: the same low byte, sign bits, a lone
  // surrogate.
  std::u16string alphabet = u"abcxyz -\t\u0100\u0161\u8020\uFFFF\u00e9\u0080\u00FF\u2061\u007F";
  alphabet += {char16_t{0xD800}, char16_t{0}, char16_t{0x8000}, char16_t{0x0180}};
  // Every ASCII unit: the largest set that the vector kernels look up in tables.
  std::u16string ascii;
  for (char16_t c = 0; c < 128; ++c)
    ascii += c;
  const std::u16string sets[] = {
      ascii,
      std::u16string{char16_t{0}, u'a', u'b', u'c', u'x'},  // 0 among members: the high bytes
      u"\u007F\u0001~ !",
      u"abcdefghijklmnopqrstuvwxyz -\t\u00e9",  // more than 16, one beyond ASCII: the bitmap
      u"",
      u"a",
      u"a-\t",
      u"abcdefghijklmnop",   // 16 members: the most the vector kernels compare
      u"abcdefghijklmnopq",  // one more: the bitmap
      std::u16string{u'\u0161', char16_t{0xD800}, char16_t{0}},
      u"a\u8020\u00e9 ",
      u"aaaa",
  };
  std::mt19937 random(7);
  for (const std::u16string& characters : sets) {
    const CharSet set(characters);
    for (std::size_t size : Lengths()) {
      const std::u16string value = RandomText(random, alphabet, size);
      const std::u16string expected = StripReference(value, characters);
      for (Kernel kernel : Kernels()) {
        std::u16string out(value.size(), u'?');
        out.resize(StripInto(kernel, value, set, out.data()));
        ASSERT_EQ(out, expected) << Name(kernel) << ", set of " << characters.size() << ", " << size
                                 << " units";
      }
    }
  }
}

// The sets that pick each way of the vector kernels: no members; one to three ASCII members
// compared; more looked up in tables; members beyond ASCII compared beside either, or alone; as
// many beyond ASCII as the vector kernels compare, and one more (the bitmap).
std::vector<std::u16string> KernelPathSets() {
  std::u16string beyond16, beyond17;
  for (char16_t c = 0x100; c < 0x110; ++c)
    beyond16 += static_cast<char16_t>(c * 0x0F1 + 0x2D);  // low bytes of ASCII members
  beyond17 = beyond16 + u"\uFFFF";
  return {
      u"",
      u"-",
      std::u16string(1, u'\0'),
      u"-:",
      u"-:/",
      u"\u007F\u0001~",
      u"-:/.",
      u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\t\n\r\v\f",
      u"\u00a0\u2013\u00e9-",
      u"\u00a0-",
      u"\u00a0-:",
      u"\u00a0-:/",
      u"\u00a0\u2013",
      std::u16string{char16_t{0xD800}, char16_t{0xDFFF}, char16_t{0x8000}, char16_t{0x0080}},
      beyond16 + u"-:/._",
      beyond17 + u"-",
  };
}

// Text of `size` units where each unit is a member with probability `density` and otherwise a
// unit that looks like one to careless vector code: the same low byte, the sign bit added, its
// neighbours, or plain letters.
std::u16string MixedText(std::mt19937& random, std::u16string_view members, double density,
                         std::size_t size) {
  std::u16string others = u"abcXYZ09 \u00e8\u4e2d";
  for (char16_t m : members) {
    for (char16_t look : {static_cast<char16_t>(m ^ 0x0100), static_cast<char16_t>(m ^ 0x8000),
                          static_cast<char16_t>(m + 1), static_cast<char16_t>(m & 0xFF)})
      if (members.find(look) == std::u16string_view::npos)
        others += look;
  }
  std::bernoulli_distribution member(density);
  std::uniform_int_distribution<std::size_t> pickMember(0,
                                                        members.empty() ? 0 : members.size() - 1);
  std::uniform_int_distribution<std::size_t> pickOther(0, others.size() - 1);
  std::u16string text(size, u'\0');
  for (char16_t& c : text)
    c = !members.empty() && member(random) ? members[pickMember(random)]
                                           : others[pickOther(random)];
  return text;
}

// Every vector kernel against the scalar one, for each way through the kernels, at densities
// from none to all, at every offset of the input and the output within 32 bytes, over lengths
// that end anywhere in and after the 32-unit and 16-unit blocks. The output is guarded on
// both sides.
TEST(TextKernels, StripKernelsAgreeWithTheScalarKernelAtEveryDensityAndOffset) {
  std::mt19937 random(23);
  std::vector<std::size_t> sizes;
  for (std::size_t n = 0; n <= 100; ++n)
    sizes.push_back(n);
  for (std::size_t n : {127, 128, 129, 1000, 4096})
    sizes.push_back(n);
  for (const std::u16string& characters : KernelPathSets()) {
    const CharSet set(characters);
    for (double density : {0.0, 0.01, 0.2, 0.5, 1.0}) {
      for (std::size_t size : sizes) {
        const std::u16string text = MixedText(random, characters, density, size + 16);
        const std::size_t offset = size % 16;  // every offset, each with many lengths
        const std::u16string_view value = std::u16string_view(text).substr(offset, size);
        std::u16string expected(size, u'?');
        expected.resize(StripInto(Kernel::Scalar, value, set, expected.data()));
        ASSERT_EQ(expected, StripReference(value, characters));
        for (Kernel kernel : Kernels()) {
          std::u16string out(size + 32, u'#');
          const std::size_t at = (offset * 7) % 16 + 1;
          const std::size_t n = StripInto(kernel, value, set, out.data() + at);
          ASSERT_EQ(out.substr(at, n), expected)
              << Name(kernel) << ", set of " << characters.size() << ", density " << density << ", "
              << size << " units at " << offset;
          ASSERT_EQ(out[at - 1], u'#') << Name(kernel);
          ASSERT_EQ(out.find_first_not_of(u'#', at + size), std::u16string::npos) << Name(kernel);
        }
      }
    }
  }
}

// Each ASCII unit as a member of a set that the vector kernels look up in tables, against all
// units below 256 and units beyond that share its low byte.
TEST(TextKernels, StripLooksUpEveryAsciiMember) {
  std::u16string text;
  for (unsigned c = 0; c < 256; ++c)
    text += static_cast<char16_t>(c);
  for (unsigned c = 0; c < 128; ++c)
    text += {static_cast<char16_t>(c | 0x100), static_cast<char16_t>(c | 0x8000),
             static_cast<char16_t>(c | 0xFF00)};
  for (unsigned unit = 0; unit < 128; ++unit) {
    std::u16string characters;
    for (unsigned k = 0; k < 4; ++k)
      characters += static_cast<char16_t>((unit + 37 * k) % 128);
    for (const std::u16string& members : {characters, characters + u"\u00e9"}) {
      const CharSet set(members);
      const std::u16string expected = StripReference(text, members);
      for (Kernel kernel : Kernels()) {
        std::u16string out(text.size(), u'?');
        out.resize(StripInto(kernel, text, set, out.data()));
        ASSERT_EQ(out, expected) << Name(kernel) << ", member " << unit;
      }
    }
  }
}

TEST(TextKernels, CharSetKeepsItsDistinctMembersInOrder) {
  struct Case {
    std::u16string characters, members;
  };
  std::u16string many;  // more members than are kept without allocating
  for (char16_t c = u'z'; c >= u'A'; --c)
    many += c;
  std::u16string sortedMany = many;
  std::sort(sortedMany.begin(), sortedMany.end());
  const Case cases[] = {
      {u"", u""},
      {u"cabca", u"abc"},
      {u"\u2013-\u00e9-\u2013", u"-\u00e9\u2013"},
      {std::u16string(1, u'\0') + u"\u007F\u0080", std::u16string(1, u'\0') + u"\u007F\u0080"},
      {many + many + u"\uFFFF", sortedMany + u"\uFFFF"},
      {u"-9", u"-9"},
      {u"@G`g/:", u"/:@G`g"},  // the neighbours of the digits, none of them a digit
      {u"F", u"F"},
      {u"a\uFF10", u"a\uFF10"},
      // Members on either side of the bitmap's words and of ASCII, in every place of a group
      // of four units, the tail after the groups included.
      {u"?@AB\u0080\u00BF\u00C0\u0100\u013F\u0140\u0180\uFFC0",
       u"?@AB\u0080\u00BF\u00C0\u0100\u013F\u0140\u0180\uFFC0"},
      {std::u16string(u"\u007F\u0040\u003F\u0000\u00FF", 5),
       std::u16string(1, u'\0') + u"?@\u007F\u00FF"},
      {u"\uFFFFxyz\u0800w", u"wxyz\u0800\uFFFF"},
  };
  for (const Case& c : cases) {
    const CharSet set(c.characters);
    EXPECT_EQ(set.Members(), c.members);
    EXPECT_EQ(set.Size(), c.members.size());
    EXPECT_EQ(set.HasHexDigits(), std::any_of(c.members.begin(), c.members.end(),
                                              [](char16_t m) { return HexValue(m) >= 0; }));
    EXPECT_EQ(set.AsciiOnly(),
              std::all_of(c.members.begin(), c.members.end(), [](char16_t m) { return m < 128; }));
    // The bitmap that vector code reads the ASCII members from.
    for (unsigned unit = 0; unit < 128; ++unit)
      ASSERT_EQ((set.AsciiWord(unit / 64) >> (unit % 64)) & 1,
                c.members.find(static_cast<char16_t>(unit)) != std::u16string::npos ? 1u : 0u)
          << unit;
    for (char32_t u = 0; u < 0x10000; ++u)
      ASSERT_EQ(set.Contains(static_cast<char16_t>(u)),
                c.members.find(static_cast<char16_t>(u)) != std::u16string::npos)
          << static_cast<unsigned>(u);
  }
}

std::u16string EncodeReference(const HexDigits& digits, const std::vector<std::uint8_t>& data,
                               std::u16string_view separator) {
  std::u16string text;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i > 0 && i % 2 == 0)
      text += separator;
    text += digits.pairs[data[i]][0];
    text += digits.pairs[data[i]][1];
  }
  return text;
}

TEST(TextKernels, EncodeAgreesWithThePlainDefinitionForEveryTable) {
  HexDigits other = HexPattern(u'A');  // a table that is not a plain pattern: scalar only
  other.pairs[0x41][1] = u'\u00e9';
  other.letterA = 0;
  const HexDigits tables[] = {HexPattern(u'A'), HexPattern(u'a'), other};
  EXPECT_EQ(tables[0].pairs[0xAF][0], u'A');
  EXPECT_EQ(tables[1].pairs[0x0C][1], u'c');
  std::mt19937 random(11);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const HexDigits& digits : tables) {
    for (std::u16string_view separator : {u"", u"-", u"\u2013", u"::"}) {
      for (std::size_t size : Lengths()) {
        std::vector<std::uint8_t> data(size);
        for (auto& b : data)
          b = static_cast<std::uint8_t>(byte(random));
        const std::u16string expected = EncodeReference(digits, data, separator);
        ASSERT_EQ(HexLength(size, separator.size()), expected.size());
        for (Kernel kernel : Kernels()) {
          // At every alignment of the output within 64 bytes, with a unit of guard on either
          // side to catch a write beyond the output.
          for (std::size_t offset = 1; offset <= 32; ++offset) {
            std::u16string out(expected.size() + offset + 1, u'#');
            EncodeHex(kernel, digits, data, separator, out.data() + offset);
            ASSERT_EQ(out.back(), u'#') << Name(kernel);
            ASSERT_EQ(out[offset - 1], u'#') << Name(kernel);
            ASSERT_EQ(out.substr(offset, expected.size()), expected)
                << Name(kernel) << ", separator of " << separator.size() << ", " << size
                << " bytes, at " << offset;
          }
        }
      }
    }
  }
}

HexDecoded DecodeReference(std::u16string_view text, std::u16string_view strip,
                           std::vector<std::uint8_t>& out) {
  const std::u16string digits = StripReference(text, strip);
  for (char16_t c : digits)
    if (HexValue(c) < 0)
      return {HexScan::NeedsChunks, 0};
  if (digits.size() % 2 != 0)
    return {HexScan::OddLength, 0};
  out.clear();
  for (std::size_t k = 0; k < digits.size(); k += 2)
    out.push_back(static_cast<std::uint8_t>(HexValue(digits[k]) << 4 | HexValue(digits[k + 1])));
  return {HexScan::Decoded, out.size()};
}

TEST(TextKernels, DecodeAgreesWithThePlainDefinition) {
  const std::u16string strip = u"-: \t\r\n";
  const CharSet set(strip);
  // Clean digits; digits with separators; and now and then a unit that stops the pass:
  // letters past f, white space outside the set, units whose low byte or lower-case form
  // would be a digit.
  const std::u16string clean = u"0123456789abcdefABCDEF";
  const std::u16string separated = clean + u"--::  \t\r\n";
  const std::u16string stoppers = u"gG\v\f\u0130\u0141\u0161\u8030\uFF10@`/";
  std::mt19937 random(13);
  std::bernoulli_distribution stop(0.002);
  std::uniform_int_distribution<std::size_t> stopper(0, stoppers.size() - 1);
  for (const std::u16string* alphabet : {&clean, &separated}) {
    for (std::size_t size : Lengths()) {
      for (int round = 0; round < 3; ++round) {
        std::u16string text = RandomText(random, *alphabet, size);
        if (round == 2 && size > 0)
          text[std::uniform_int_distribution<std::size_t>(0, size - 1)(random)] =
              stoppers[stopper(random)];
        std::vector<std::uint8_t> expectedBytes;
        const HexDecoded expected = DecodeReference(text, strip, expectedBytes);
        for (Kernel kernel : Kernels()) {
          std::vector<std::uint8_t> out(text.size() / 2 + 1, 0xEE);
          const HexDecoded found = DecodeHex(kernel, text, set, out.data());
          ASSERT_EQ(found.scan, expected.scan) << Name(kernel) << ", " << size << " units";
          if (expected.scan != HexScan::Decoded)
            continue;
          ASSERT_EQ(found.size, expected.size) << Name(kernel);
          ASSERT_EQ(out.back(), 0xEE) << Name(kernel);
          out.resize(found.size);
          ASSERT_EQ(out, expectedBytes) << Name(kernel) << ", " << size << " units";
        }
      }
    }
  }
}

// Decodes `text` with every kernel and checks each against the plain definition.
void ExpectDecodeAgrees(std::u16string_view text, std::u16string_view strip,
                        const std::string& what) {
  const CharSet set(strip);
  std::vector<std::uint8_t> expectedBytes;
  const HexDecoded expected = DecodeReference(text, strip, expectedBytes);
  for (Kernel kernel : Kernels()) {
    std::vector<std::uint8_t> out(text.size() / 2 + 1, 0xEE);
    const HexDecoded found = DecodeHex(kernel, text, set, out.data());
    ASSERT_EQ(found.scan, expected.scan) << Name(kernel) << ", " << what;
    if (expected.scan != HexScan::Decoded)
      continue;
    ASSERT_EQ(found.size, expected.size) << Name(kernel) << ", " << what;
    ASSERT_EQ(out[found.size], 0xEE) << Name(kernel) << ", " << what;
    out.resize(found.size);
    ASSERT_EQ(out, expectedBytes) << Name(kernel) << ", " << what;
  }
}

std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> data(size);
  for (auto& b : data)
    b = static_cast<std::uint8_t>(byte(random));
  return data;
}

// Grouped text (four digits, then a separator) has a loop of its own, which must hand over to
// the general one wherever the layout stops.
TEST(TextKernels, DecodeOfGroupedTextAgreesForEverySeparatorAndLength) {
  std::mt19937 random(17);
  // Separators in the set, one outside it, and units that narrow to a member.
  const std::u16string separators[] = {u"-", u":", u" ", u"/", u"\u012D", u"\uFF2D"};
  for (const std::u16string& separator : separators) {
    for (char16_t letterA : {u'A', u'a'}) {
      for (std::size_t size : Lengths()) {
        const std::u16string text =
            EncodeReference(HexPattern(letterA), RandomBytes(random, size), separator);
        ExpectDecodeAgrees(text, u"-: \t\r\n", std::to_string(size) + " bytes");
        // A set with digits in it: those digits are dropped, not decoded.
        ExpectDecodeAgrees(text, u"-7", std::to_string(size) + " bytes, digit in the set");
      }
    }
  }
}

TEST(TextKernels, DecodeOfGroupedTextAgreesWhereverTheLayoutBreaks) {
  std::mt19937 random(19);
  // A digit where a separator belongs, another member of the set, units outside it, units
  // whose narrowed value would be a digit or the separator, the values that saturation gives.
  std::u16string replacements = u"7f:  g\u012D\u0130\u0146\u00FF\u01FF\uFF10";
  replacements += {char16_t{0x8000}, char16_t{0x802D}, char16_t{0}};
  struct Layout {
    std::u16string separator, strip;
  };
  // The usual separator, and separators that other units narrow to.
  const Layout layouts[] = {
      {u"-", u"-: \t\r\n"},
      {u"\u00FF", u"\u00FF"},
      {std::u16string(1, u'\0'), std::u16string(1, u'\0')},
  };
  // 66 bytes: 164 units, two blocks of sixteen groups and 4 units; 67 bytes: 167 units, two
  // blocks and a last group of two digits; 112 bytes: 279 units, three blocks and 39 units.
  for (std::size_t size : {66, 67, 112}) {
    const std::vector<std::uint8_t> data = RandomBytes(random, size);
    for (const Layout& layout : layouts) {
      const std::u16string text = EncodeReference(HexPattern(u'A'), data, layout.separator);
      for (std::size_t k = 0; k < text.size(); ++k) {
        const std::string at =
            "separator " + std::to_string(layout.separator[0]) + ", at " + std::to_string(k);
        for (char16_t c : replacements) {
          std::u16string changed = text;
          changed[k] = c;
          ExpectDecodeAgrees(changed, layout.strip, at + " replaced by " + std::to_string(c));
        }
        std::u16string removed = text;
        removed.erase(k, 1);
        ExpectDecodeAgrees(removed, layout.strip, at + " removed");
        for (char16_t c : {layout.separator[0], u'a'}) {
          std::u16string inserted = text;
          inserted.insert(k, 1, c);
          ExpectDecodeAgrees(inserted, layout.strip, at + " inserted " + std::to_string(c));
        }
      }
    }
  }
}

// Every UTF-16 unit in turn, in a block of plain digits and in grouped text at the place of a
// digit and of a separator: only the sixteen digits in either case decode, whatever the unit
// narrows or folds to.
TEST(TextKernels, DecodeTellsEveryUnitApart) {
  std::mt19937 random(29);
  // 130 bytes: 260 units of plain digits, two blocks of 128 and a last block that overlaps the
  // one before; 324 units of grouped text, two blocks of 160 and a last group.
  const std::vector<std::uint8_t> data = RandomBytes(random, 130);
  const std::u16string plain = EncodeReference(HexPattern(u'A'), data, u"");
  const std::u16string grouped = EncodeReference(HexPattern(u'a'), data, u"-");
  struct Place {
    const std::u16string* text;
    std::size_t at;
  };
  // Of the grouped text, a digit and a separator in each block (41, 44; 201, 204), and a digit
  // of the last group.
  const Place places[] = {{&plain, 37},    {&plain, 258},   {&grouped, 41}, {&grouped, 44},
                          {&grouped, 201}, {&grouped, 204}, {&grouped, 321}};
  for (const Place& place : places) {
    std::u16string text = *place.text;
    for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
      text[place.at] = static_cast<char16_t>(unit);
      ExpectDecodeAgrees(text, u"-: \t\r\n",
                         "unit " + std::to_string(unit) + " at " + std::to_string(place.at));
    }
  }
}

// Every kernel reads exactly the text it is given, wherever the text starts: the text is the
// end of an allocation of its own size, so that a read beyond it is caught (under ASan).
TEST(TextKernels, DecodeReadsOnlyTheTextAtEveryAlignment) {
  std::mt19937 random(23);
  const std::u16string strip = u"-: \t\r\n";
  const CharSet set(strip);
  const std::vector<std::uint8_t> data = RandomBytes(random, 100);
  for (std::u16string_view separator : {u"", u"-", u":"}) {
    const std::u16string full = EncodeReference(HexPattern(u'a'), data, separator);
    // Every cut of the text: the grouped loop's last part is filled up from a copy.
    for (std::size_t size = 0; size <= full.size(); ++size) {
      const std::u16string_view text = std::u16string_view(full).substr(0, size);
      std::vector<std::uint8_t> expectedBytes;
      const HexDecoded expected = DecodeReference(text, strip, expectedBytes);
      for (std::size_t offset = 0; offset < 16; ++offset) {
        std::vector<char16_t> units(offset + size);
        std::copy(text.begin(), text.end(), units.begin() + static_cast<std::ptrdiff_t>(offset));
        const std::u16string_view placed(units.data() + offset, size);
        for (Kernel kernel : Kernels()) {
          std::vector<std::uint8_t> out(size / 2);
          const HexDecoded found = DecodeHex(kernel, placed, set, out.data());
          ASSERT_EQ(found.scan, expected.scan)
              << Name(kernel) << ", " << size << " units at " << offset;
          if (expected.scan != HexScan::Decoded)
            continue;
          ASSERT_EQ(found.size, expected.size) << Name(kernel);
          out.resize(found.size);
          ASSERT_EQ(out, expectedBytes) << Name(kernel) << ", " << size << " units at " << offset;
        }
      }
    }
  }
}

// The same for encoding: the bytes end their allocation, and the output is exactly as long
// as its text, at every alignment of both.
TEST(TextKernels, EncodeReadsAndWritesOnlyItsBuffersAtEveryAlignment) {
  std::mt19937 random(29);
  for (std::u16string_view separator : {u"", u"-"}) {
    for (std::size_t size : {0, 1, 2, 31, 32, 33, 34, 63, 64, 65, 66, 97, 130, 257}) {
      const std::vector<std::uint8_t> data = RandomBytes(random, size);
      const std::u16string expected = EncodeReference(HexPattern(u'A'), data, separator);
      for (std::size_t offset = 0; offset < 32; ++offset) {
        std::vector<std::uint8_t> bytes(offset + size);
        std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        for (Kernel kernel : Kernels()) {
          std::vector<char16_t> out(offset % 16 + expected.size());
          EncodeHex(kernel, HexPattern(u'A'), std::span(bytes).subspan(offset), separator,
                    out.data() + offset % 16);
          ASSERT_EQ(
              std::u16string(out.begin() + static_cast<std::ptrdiff_t>(offset % 16), out.end()),
              expected)
              << Name(kernel) << ", " << size << " bytes at " << offset;
        }
      }
    }
  }
}

TEST(TextKernels, ScalarDecodeReadsPairsAcrossStripUnits) {
  const CharSet set(u"-");
  struct Case {
    std::u16string_view text;
    HexScan scan;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {u"", HexScan::Decoded, {}},
      {u"---", HexScan::Decoded, {}},
      {u"0-A-f-F", HexScan::Decoded, {0x0A, 0xFF}},
      {u"0aB", HexScan::OddLength, {}},
      {u"0a g", HexScan::NeedsChunks, {}},
      {u"0a b", HexScan::NeedsChunks, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out(c.text.size() / 2);
    const HexDecoded found = DecodeHex(Kernel::Scalar, c.text, set, out.data());
    EXPECT_EQ(found.scan, c.scan) << std::string(c.text.begin(), c.text.end());
    if (c.scan == HexScan::Decoded) {
      out.resize(found.size);
      EXPECT_EQ(out, c.bytes);
    }
  }
}

}  // namespace
}  // namespace brackenmoor::common::detail
