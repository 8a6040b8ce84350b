#include "text/detail/avx512_kernels.h"

// GCC 12's AVX-512 intrinsics start from _mm512_undefined_epi32(), which its own
// -Wmaybe-uninitialized then reports in every function that inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/formatting/detail/hex_value.h"
#include "text/detail/avx2_kernels.h"
#include "text/detail/scalar_kernels.h"

namespace brackenmoor::common::detail {
namespace {

// The two units of 16 bytes, as one 512-bit vector: each byte zero-extended to 32 bits b, then
// (b >> 4) | (b << 16) puts its high nibble in the first unit's low byte and the byte itself in
// the second's; a byte permute of the 64-byte table (the 16 digits four times, so that the
// permute's six bits of index see the low nibble only) turns both into digits, and zeroes the
// units' high bytes.
BRACKENMOOR_TARGET_AVX512 inline __m512i EncodeSixteen(const std::uint8_t* bytes,
                                                       __m512i table) noexcept {
  const __m512i b = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
  const __m512i index = _mm512_or_si512(_mm512_srli_epi32(b, 4), _mm512_slli_epi32(b, 16));
  return _mm512_maskz_permutexvar_epi8(0x5555555555555555ull, index, table);
}

// Writes the 128 units of the 32 bytes at `bytes` to `out`.
BRACKENMOOR_TARGET_AVX512 inline void EncodeBlock(const std::uint8_t* bytes, __m512i table,
                                                  char16_t* out) noexcept {
  _mm512_storeu_si512(out, EncodeSixteen(bytes, table));
  _mm512_storeu_si512(out + 32, EncodeSixteen(bytes + 16, table));
}

// The grouped layout of 64 bytes: 32 groups of two bytes, each four digits and a separator,
// 160 units, five vectors. For each vector, the byte of the digits (the 128 digit bytes of the
// block, in two vectors) that each unit's low byte takes, and which bytes are digits and which
// the separator's.
struct GroupedPlaces {
  std::uint8_t index[5][64];
  std::uint64_t digits[5], separators[5];
};

constexpr GroupedPlaces MakeGroupedPlaces() {
  GroupedPlaces places{};
  for (std::size_t j = 0; j < 5; ++j) {
    for (std::size_t q = 0; q < 64; ++q) {
      const std::size_t unit = 32 * j + q / 2, place = unit % 5;
      if (place == 4) {
        places.separators[j] |= std::uint64_t{1} << q;
      } else if (q % 2 == 0) {
        places.index[j][q] = static_cast<std::uint8_t>(4 * (unit / 5) + place);
        places.digits[j] |= std::uint64_t{1} << q;
      }
    }
  }
  return places;
}

alignas(64) constexpr GroupedPlaces kGroupedPlaces = MakeGroupedPlaces();

// The 64 digit bytes of 32 bytes, two a byte in order, by the table of EncodeSixteen.
BRACKENMOOR_TARGET_AVX512 inline __m512i DigitBytes(const std::uint8_t* bytes,
                                                    __m512i table) noexcept {
  const __m512i b =
      _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)));
  const __m512i index = _mm512_or_si512(_mm512_srli_epi16(b, 4), _mm512_slli_epi16(b, 8));
  return _mm512_permutexvar_epi8(index, table);
}

// Writes the 160 units of the 64 bytes at `bytes` in the grouped layout, the separator after
// the last group included, to `out`; `separator` is the separator in every 16-bit lane.
BRACKENMOOR_TARGET_AVX512 inline void EncodeGroupedBlock(const std::uint8_t* bytes, __m512i table,
                                                         __m512i separator,
                                                         char16_t* out) noexcept {
  const __m512i first = DigitBytes(bytes, table), second = DigitBytes(bytes + 32, table);
  for (std::size_t j = 0; j < 5; ++j) {
    const __m512i index = _mm512_load_si512(kGroupedPlaces.index[j]);
    const __m512i digits =
        _mm512_maskz_permutex2var_epi8(kGroupedPlaces.digits[j], first, index, second);
    _mm512_storeu_si512(out + 32 * j,
                        _mm512_mask_mov_epi8(digits, kGroupedPlaces.separators[j], separator));
  }
}

BRACKENMOOR_TARGET_AVX512 inline __m512i DigitTable(char16_t letterA) noexcept {
  alignas(64) static constexpr char kUpper[] =
      "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
  alignas(64) static constexpr char kLower[] =
      "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  return _mm512_load_si512(letterA == u'a' ? kLower : kUpper);
}

// The constants of the digit decoder.
struct DigitDecoding {
  __m512i low, high;  // the values of the ASCII units as digits (-1 for others), two halves
  __m512i even;       // the index of every second byte, from two vectors
  __m512i weights;    // 16 * high + low, for each pair of bytes
  __m512i beyond;     // the bits of a unit beyond ASCII
};

BRACKENMOOR_TARGET_AVX512 inline DigitDecoding MakeDigitDecoding() noexcept {
  alignas(64) static constexpr auto kEven = [] {
    std::array<std::uint8_t, 64> even{};
    for (std::size_t k = 0; k < 64; ++k)
      even[k] = static_cast<std::uint8_t>(2 * k);
    return even;
  }();
  const auto* values = platform::detail::kHexValues.data();
  return {_mm512_loadu_si512(values), _mm512_loadu_si512(values + 64),
          _mm512_load_si512(kEven.data()), _mm512_set1_epi16(0x0110),
          _mm512_set1_epi16(static_cast<short>(0xFF80))};
}

// Decodes `Blocks` blocks of 64 units at `p`, all digits, to 32 bytes each at `out`; false, with
// nothing written, where any unit is not a digit. One byte permute narrows a block's units
// (their high bytes tested apart), one looks their values up in the two halves of the table of
// ASCII, whose seven bits of index see the whole of ASCII, and a third gathers the pairs' bytes.
// One test serves all the blocks.
template <std::size_t Blocks>
BRACKENMOOR_TARGET_AVX512 inline bool DecodeDigitBlocks(const DigitDecoding& c, const char16_t* p,
                                                        std::uint8_t* out) noexcept {
  __m512i values[Blocks];
  __mmask32 wide = 0;
  __mmask64 other = 0;
  for (std::size_t k = 0; k < Blocks; ++k) {
    const __m512i a = _mm512_loadu_si512(p + 64 * k), b = _mm512_loadu_si512(p + 64 * k + 32);
    wide |= _mm512_test_epi16_mask(_mm512_or_si512(a, b), c.beyond);
    values[k] = _mm512_permutex2var_epi8(c.low, _mm512_permutex2var_epi8(a, c.even, b), c.high);
    other |= _mm512_movepi8_mask(values[k]);
  }
  if ((static_cast<std::uint64_t>(wide) | other) != 0)
    return false;
  // The pairs' bytes of two blocks are gathered by one permute.
  for (std::size_t k = 0; k + 1 < Blocks; k += 2)
    _mm512_storeu_si512(out + 32 * k,
                        _mm512_permutex2var_epi8(_mm512_maddubs_epi16(values[k], c.weights), c.even,
                                                 _mm512_maddubs_epi16(values[k + 1], c.weights)));
  if constexpr (Blocks % 2 != 0) {
    const __m512i pairs = _mm512_maddubs_epi16(values[Blocks - 1], c.weights);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * (Blocks - 1)),
                        _mm512_castsi512_si256(_mm512_permutexvar_epi8(c.even, pairs)));
  }
  return true;
}

// Decodes the leading blocks of 64 units that are all digits, to 32 bytes each, and stops at the
// first block that holds any other unit; a text of an even number of units, at least one block,
// whose last part is digits too is decoded to its end by one more block that ends there (the
// units it shares with the block before are decoded again, to the same bytes). Gives back the
// number of units decoded, always even. Two blocks a step while they hold; the step where they
// do not is taken again a block at a time.
BRACKENMOOR_TARGET_AVX512 std::size_t DecodeDigitsAvx512(const char16_t* p, std::size_t size,
                                                         std::uint8_t* out) noexcept {
  const DigitDecoding c = MakeDigitDecoding();
  std::size_t i = 0;
  for (; i + 128 <= size; i += 128)
    if (!DecodeDigitBlocks<2>(c, p + i, out + i / 2))
      break;
  for (; i + 64 <= size; i += 64)
    if (!DecodeDigitBlocks<1>(c, p + i, out + i / 2))
      return i;
  if (i < size && size >= 64 && size % 2 == 0 &&
      DecodeDigitBlocks<1>(c, p + size - 64, out + (size - 64) / 2))
    return size;
  return i;
}

// A block of the grouped decoder is 32 groups of four digits, each followed by the separator:
// 160 units in five vectors, 64 bytes. Two byte permutes narrow the first four vectors; two
// more gather the block's 128 digits from those and the fifth (whose low bytes a permute reads
// in place), two look their values up, and one gathers the pairs' bytes. The layout is tested in
// the 16-bit units themselves, without a permute: each unit is compared, under a mask of the bits
// that matter at its place, with what the place holds (the separator whole, a digit below 0x80,
// whose value the look-up then tests).
constexpr std::size_t kGroupBlock = 160;  // units

struct GroupPlaces {
  std::uint8_t first[64], second[64];  // the units of the digits, as indexes of the permutes
  std::uint32_t separators[5];         // the separators' lanes in each vector
};

constexpr GroupPlaces MakeGroupPlaces() {
  GroupPlaces places{};
  for (std::size_t j = 0; j < 64; ++j) {
    const std::size_t unit = 5 * (j / 4) + j % 4;  // of the first 16 groups; the next 80 on
    // The first half from the narrowed units 0-63 and 64-127; the second from units 64-127
    // narrowed and the fifth vector's units 128-159, each the low byte of a 16-bit lane.
    places.first[j] = static_cast<std::uint8_t>(unit);
    const std::size_t later = 80 + unit;
    places.second[j] = static_cast<std::uint8_t>(later < 128 ? later - 64 : 64 + 2 * (later - 128));
  }
  for (std::size_t unit = 4; unit < kGroupBlock; unit += 5)
    places.separators[unit / 32] |= std::uint32_t{1} << (unit % 32);
  return places;
}

alignas(64) constexpr GroupPlaces kGroupPlaces = MakeGroupPlaces();

struct GroupDecoding {
  DigitDecoding digits;
  __m512i first, second;          // kGroupPlaces' indexes
  __m512i expected[5], cared[5];  // what each unit of a block is, in the bits that matter
};

BRACKENMOOR_TARGET_AVX512 inline GroupDecoding MakeGroupDecoding(char16_t separator) noexcept {
  GroupDecoding c{MakeDigitDecoding(),
                  _mm512_load_si512(kGroupPlaces.first),
                  _mm512_load_si512(kGroupPlaces.second),
                  {},
                  {}};
  const __m512i whole = _mm512_set1_epi16(-1);
  for (std::size_t k = 0; k < 5; ++k) {
    const __mmask32 separators = kGroupPlaces.separators[k];
    c.expected[k] = _mm512_maskz_set1_epi16(separators, static_cast<short>(separator));
    c.cared[k] = _mm512_mask_mov_epi16(c.digits.beyond, separators, whole);
  }
  return c;
}

// Decodes the block of 160 units at `p` to 64 bytes at `out`; false, with nothing written,
// where any unit differs from the layout.
BRACKENMOOR_TARGET_AVX512 inline bool DecodeGroupBlock(const GroupDecoding& c, const char16_t* p,
                                                       std::uint8_t* out) noexcept {
  __m512i units[5], wrong[5];
  for (std::size_t k = 0; k < 5; ++k) {
    units[k] = _mm512_loadu_si512(p + 32 * k);
    // (unit ^ expected) & cared, one ternary-logic operation.
    wrong[k] = _mm512_ternarylogic_epi32(units[k], c.expected[k], c.cared[k], 0x28);
  }
  // Their or, three at a time.
  const __m512i anyWrong = _mm512_ternarylogic_epi32(
      _mm512_ternarylogic_epi32(wrong[0], wrong[1], wrong[2], 0xFE), wrong[3], wrong[4], 0xFE);
  const __m512i low = _mm512_permutex2var_epi8(units[0], c.digits.even, units[1]);
  const __m512i middle = _mm512_permutex2var_epi8(units[2], c.digits.even, units[3]);
  const __m512i first = _mm512_permutex2var_epi8(
      c.digits.low, _mm512_permutex2var_epi8(low, c.first, middle), c.digits.high);
  const __m512i second = _mm512_permutex2var_epi8(
      c.digits.low, _mm512_permutex2var_epi8(middle, c.second, units[4]), c.digits.high);
  if ((_mm512_test_epi64_mask(anyWrong, anyWrong) |
       _mm512_movepi8_mask(_mm512_or_si512(first, second))) != 0)
    return false;
  const __m512i pairs =
      _mm512_permutex2var_epi8(_mm512_maddubs_epi16(first, c.digits.weights), c.digits.even,
                               _mm512_maddubs_epi16(second, c.digits.weights));
  _mm512_storeu_si512(out, pairs);
  return true;
}

}  // namespace

BRACKENMOOR_TARGET_AVX512 void EncodeGroupedAvx512(const HexDigits& digits,
                                                   std::span<const std::uint8_t> data,
                                                   char16_t separator, char16_t* out) noexcept {
  constexpr std::size_t kBlock = 64;  // bytes; 320 bytes of output
  const std::size_t size = data.size();
  if (size <= kBlock + 1)
    return EncodeAvx2(digits, data, std::u16string_view(&separator, 1), out);
  const __m512i table = DigitTable(digits.letterA);
  const __m512i lanes = _mm512_set1_epi16(static_cast<short>(separator));
  const std::uint8_t* bytes = data.data();
  // As in the plain encoder, the loop's stores start where the output is on a 64-byte boundary,
  // and the groups before that and the bytes after the last block that more bytes follow are
  // covered by one more block each. The groups before the boundary: 10 g = misaligned
  // (mod 64), that is 5 g = misaligned / 2 (mod 32), and 13 is the inverse of 5 modulo 32.
  const auto address = reinterpret_cast<std::uintptr_t>(out);
  std::size_t i = 0;
  if (address % 2 == 0 && address % 64 != 0) {
    EncodeGroupedBlock(bytes, table, lanes, out);
    i = 2 * ((0 - address) % 64 / 2 * 13 % 32);
  }
  for (; i + kBlock < size; i += kBlock)
    EncodeGroupedBlock(bytes + i, table, lanes, out + i / 2 * 5);
  // The last block that a byte follows starts at an even byte before the loop's end; one or two
  // bytes are left after it.
  const std::size_t last = (size - kBlock - 1) & ~std::size_t{1};
  EncodeGroupedBlock(bytes + last, table, lanes, out + last / 2 * 5);
  _mm256_zeroupper();
  i = last + kBlock;
  EncodeScalar(digits, bytes, i, size, size, std::u16string_view(&separator, 1), out + i / 2 * 5);
}

BRACKENMOOR_TARGET_AVX512 void EncodeAvx512(const HexDigits& digits,
                                            std::span<const std::uint8_t> data,
                                            char16_t* out) noexcept {
  constexpr std::size_t kBlock = 32;  // bytes; 128 bytes of output
  const std::size_t size = data.size();
  if (size < kBlock)
    return EncodeAvx2(digits, data, {}, out);
  const __m512i lut = DigitTable(digits.letterA);
  const std::uint8_t* bytes = data.data();
  // As in the AVX2 encoder: the loop's stores start where the output is on a 64-byte boundary,
  // so that none crosses a cache line, and the bytes before that and after the last whole block
  // are covered by one more block each, which overlaps its neighbour and writes the same units
  // again there.
  const auto address = reinterpret_cast<std::uintptr_t>(out);
  const std::size_t misaligned = (0 - address) % 64;
  std::size_t i = 0;
  if (address % 4 == 0 && misaligned != 0) {
    EncodeBlock(bytes, lut, out);
    i = misaligned / 4;
  }
  for (; i + kBlock <= size; i += kBlock)
    EncodeBlock(bytes + i, lut, out + 2 * i);
  if (i < size)
    EncodeBlock(bytes + size - kBlock, lut, out + 2 * (size - kBlock));
  _mm256_zeroupper();
}

BRACKENMOOR_TARGET_AVX512 HexDecoded DecodeAvx512(std::u16string_view text, const CharSet& strip,
                                                  std::uint8_t* out) noexcept {
  // The leading digits, then the AVX2 kernel's general loop from where they end, in step with
  // the pairs.
  const std::size_t units =
      DigitsFree(strip) ? DecodeDigitsAvx512(text.data(), text.size(), out) : 0;
  _mm256_zeroupper();
  if (units == text.size())
    return {HexScan::Decoded, units / 2};
  HexDecoded rest = DecodeAvx2(text.substr(units), strip, out + units / 2);
  if (rest.scan == HexScan::Decoded)
    rest.size += units / 2;
  return rest;
}

BRACKENMOOR_TARGET_AVX512 HexProgress DecodeGroupedAvx512(std::u16string_view text,
                                                          char16_t separator,
                                                          std::uint8_t* out) noexcept {
  // Whole blocks while the layout holds, each with the separator after its last group; the rest,
  // from the first group after them, and a block where the layout breaks, go through the AVX2
  // loop, which ends what the text ends with.
  const GroupDecoding c = MakeGroupDecoding(separator);
  const char16_t* p = text.data();
  std::size_t i = 0, n = 0;
  for (; i + kGroupBlock <= text.size(); i += kGroupBlock, n += 64)
    if (!DecodeGroupBlock(c, p + i, out + n))
      break;
  _mm256_zeroupper();
  const HexProgress rest = DecodeGroupedAvx2(text.substr(i), separator, out + n);
  return {i + rest.units, n + rest.bytes};
}

}  // namespace brackenmoor::common::detail
