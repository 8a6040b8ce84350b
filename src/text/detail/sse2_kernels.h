// The SSE2 kernels: 128-bit vectors, which every x86-64 processor has; built only with the
// vector kernels. They are inline so that the dispatcher compiles them into itself, and their
// pieces serve the AVX2 kernels as well.
#pragma once

#include "text/detail/kernel_target.h"

#if !BRACKENMOOR_VECTOR_KERNELS
#error "the SSE2 kernels are built only with the vector kernels"
#endif

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "text/detail/scalar_kernels.h"
#include "text/detail/text_kernels.h"

namespace brackenmoor::common::detail {

// The vector kernels compare each unit with every member of a strip set of up to this many
// members; the AVX2 strip kernel looks ASCII members of any number up in tables instead and
// compares only the members beyond ASCII, up to this many (see ForStrip); other sets go through
// the scalar kernel's bitmap.
constexpr std::size_t kMaxVectorMembers = 16;

// Shared vector pieces (inlined into the AVX2 kernels as well).

// Lanes of 0xFFFF where the unit is a member of the set.
inline __m128i MemberMask(__m128i units, const __m128i* members, std::size_t count) noexcept {
  __m128i mask = _mm_setzero_si128();
  for (std::size_t k = 0; k < count; ++k)
    mask = _mm_or_si128(mask, _mm_cmpeq_epi16(units, members[k]));
  return mask;
}

struct Members128 {
  __m128i units[kMaxVectorMembers];
  std::size_t count;
};

// The members of a set of at most kMaxVectorMembers, in ascending order; gives back how many.
inline std::size_t VectorMembers(const CharSet& set,
                                 char16_t (&units)[kMaxVectorMembers]) noexcept {
  std::size_t count = 0;
  set.ForEachMember([&](char16_t c) {
    if (count < kMaxVectorMembers)
      units[count++] = c;
  });
  return count;
}

inline Members128 Broadcast128(const CharSet& set) noexcept {
  Members128 m{};
  char16_t units[kMaxVectorMembers];
  m.count = VectorMembers(set, units);
  for (std::size_t k = 0; k < m.count; ++k)
    m.units[k] = _mm_set1_epi16(static_cast<short>(units[k]));
  return m;
}

// Nibbles 0..15 (one per byte) as the bytes of hexadecimal digits.
inline __m128i NibbleDigits(__m128i nibbles, __m128i letterOffset) noexcept {
  const __m128i isLetter = _mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9));
  return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')),
                      _mm_and_si128(isLetter, letterOffset));
}

// The offset from '0' + 10 to the first letter.
inline __m128i LetterOffset(char16_t letterA) noexcept {
  return _mm_set1_epi8(static_cast<char>(letterA - u'0' - 10));
}

// Stores the 8 units of `units` (two groups of two bytes' digits) at `out`, each group
// followed by the separator: 5 units a group. Each store writes 8 units; the next store
// overwrites the 3 beyond the group.
inline char16_t* StoreGroups(__m128i units, __m128i separator, char16_t* out) noexcept {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi64(units, separator));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 5), _mm_unpackhi_epi64(units, separator));
  return out + 10;
}

// Classifies 8 units for decoding: the digit values (one per 16-bit lane), lanes of 0xFFFF for
// digits that stay and for strip units.
struct Classified128 {
  __m128i values, keep, strip;
};

inline Classified128 Classify(__m128i units, const Members128& members) noexcept {
  const __m128i zero = _mm_setzero_si128();
  const __m128i d = _mm_sub_epi16(units, _mm_set1_epi16('0'));
  const __m128i isDigit = _mm_cmpeq_epi16(_mm_subs_epu16(d, _mm_set1_epi16(9)), zero);
  const __m128i l = _mm_sub_epi16(_mm_or_si128(units, _mm_set1_epi16(0x20)), _mm_set1_epi16('a'));
  const __m128i isLetter = _mm_cmpeq_epi16(_mm_subs_epu16(l, _mm_set1_epi16(5)), zero);
  const __m128i values = _mm_or_si128(
      _mm_and_si128(isDigit, d), _mm_andnot_si128(isDigit, _mm_add_epi16(l, _mm_set1_epi16(10))));
  const __m128i strip = MemberMask(units, members.units, members.count);
  return {values, _mm_andnot_si128(strip, _mm_or_si128(isDigit, isLetter)), strip};
}

// Pairs 2 * count nibbles (count a multiple of 16) into count bytes.
inline void PairNibbles(const std::uint8_t* nibbles, std::size_t count,
                        std::uint8_t* out) noexcept {
  const __m128i low = _mm_set1_epi16(0x00FF);
  for (std::size_t i = 0; i < count; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbles + 2 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbles + 2 * i + 16));
    // Each 16-bit lane holds the high digit in its low byte and the low digit above it.
    const __m128i pa = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(a, low), 4), _mm_srli_epi16(a, 8));
    const __m128i pb = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b, low), 4), _mm_srli_epi16(b, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(pa, pb));
  }
}

// The digits that the vector loops found, gathered until there are enough to pair in vectors.
struct NibbleBuffer {
  static constexpr std::size_t kFlush = 64;
  alignas(32) std::uint8_t nibbles[2 * kFlush];
  std::size_t count = 0;

  void FlushFull(DigitPairer& pairer) noexcept {
    if (count < kFlush)
      return;
    PairNibbles(nibbles, kFlush / 2, pairer.out + pairer.size);
    pairer.size += kFlush / 2;
    count -= kFlush;
    // Fewer than kFlush are left; a copy of fixed size compiles to a few vector moves.
    std::memcpy(nibbles, nibbles + kFlush, kFlush);
  }
  // Hands what is left to the scalar pairer, which carries on with the tail.
  void Drain(DigitPairer& pairer) noexcept {
    for (std::size_t i = 0; i < count; ++i)
      pairer.Add(nibbles[i]);
    count = 0;
  }
};

// The kernels.

inline std::size_t StripSse2(std::u16string_view value, const CharSet& set,
                             char16_t* out) noexcept {
  const Members128 members = Broadcast128(set);
  const char16_t* p = value.data();
  std::size_t i = 0, n = 0;
  // Writes of 8 units at out + n stay within out[0, value.size()) because n <= i.
  for (; i + 8 <= value.size(); i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hit = MemberMask(units, members.units, members.count);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), units);
      n += 8;
      continue;
    }
    for (std::size_t j = 0; j < 8; ++j) {
      out[n] = p[i + j];
      n += !((mask >> (2 * j)) & 1);
    }
  }
  return n + StripScalar(value.substr(i), set, out + n);
}

inline void EncodeSse2(const HexDigits& digits, std::span<const std::uint8_t> data,
                       std::u16string_view separator, char16_t* out) noexcept {
  const std::size_t size = data.size();
  const bool grouped = !separator.empty();
  const __m128i offset = LetterOffset(digits.letterA);
  const __m128i zero = _mm_setzero_si128();
  const __m128i separatorUnits = _mm_set1_epi16(grouped ? static_cast<short>(separator[0]) : 0);
  // A grouped block writes 3 units beyond its end (and a separator after its last group): it
  // runs only while at least one more group follows.
  const std::size_t reserve = grouped ? 2 : 0;
  std::size_t i = 0;
  for (; i + 16 + reserve <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + i));
    const __m128i high =
        NibbleDigits(_mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F)), offset);
    const __m128i low = NibbleDigits(_mm_and_si128(bytes, _mm_set1_epi8(0x0F)), offset);
    const __m128i first = _mm_unpacklo_epi8(high, low);
    const __m128i second = _mm_unpackhi_epi8(high, low);
    const __m128i units[4] = {_mm_unpacklo_epi8(first, zero), _mm_unpackhi_epi8(first, zero),
                              _mm_unpacklo_epi8(second, zero), _mm_unpackhi_epi8(second, zero)};
    for (const __m128i& u : units) {
      if (grouped) {
        out = StoreGroups(u, separatorUnits, out);
      } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), u);
        out += 8;
      }
    }
  }
  EncodeScalar(digits, data.data(), i, size, size, separator, out);
}

inline HexDecoded DecodeSse2(std::u16string_view text, const CharSet& strip,
                             std::uint8_t* out) noexcept {
  const Members128 members = Broadcast128(strip);
  DigitPairer pairer{out};
  NibbleBuffer buffer;
  const char16_t* p = text.data();
  std::size_t i = 0;
  for (; i + 16 <= text.size(); i += 16) {
    const Classified128 a =
        Classify(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), members);
    const Classified128 b =
        Classify(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)), members);
    const unsigned keep = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(a.keep, b.keep)));
    const unsigned dropped =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(a.strip, b.strip)));
    if ((keep | dropped) != 0xFFFF)
      return {HexScan::NeedsChunks, 0};
    const __m128i values = _mm_packus_epi16(a.values, b.values);
    if (keep == 0xFFFF && buffer.count == 0) {
      // Digits only, in step with the pairs: pair them in the register.
      const __m128i low = _mm_set1_epi16(0x00FF);
      const __m128i pairs =
          _mm_or_si128(_mm_slli_epi16(_mm_and_si128(values, low), 4), _mm_srli_epi16(values, 8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(pairer.out + pairer.size),
                       _mm_packus_epi16(pairs, pairs));
      pairer.size += 8;
      continue;
    }
    if (keep == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer.nibbles + buffer.count), values);
      buffer.count += 16;
    } else {
      alignas(16) std::uint8_t v[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(v), values);
      for (std::size_t j = 0; j < 16; ++j) {
        buffer.nibbles[buffer.count] = v[j];
        buffer.count += (keep >> j) & 1;
      }
    }
    buffer.FlushFull(pairer);
  }
  buffer.Drain(pairer);
  if (!DecodeScalarRange(text, i, strip, pairer))
    return {HexScan::NeedsChunks, 0};
  return pairer.Finish();
}

}  // namespace brackenmoor::common::detail
