#include "text/detail/avx2_kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "text/detail/scalar_kernels.h"
#include "text/detail/sse2_kernels.h"

namespace brackenmoor::common::detail {
namespace {

// For each mask of 8 kept lanes, the shuffle that packs them to the front, for bytes and for
// 16-bit units.
struct CompactTables {
  std::uint8_t bytes[256][8];
  std::uint8_t units[256][16];
};

constexpr CompactTables MakeCompactTables() {
  CompactTables t{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned k = 0;
    for (unsigned j = 0; j < 8; ++j) {
      if ((mask >> j) & 1) {
        t.bytes[mask][k] = static_cast<std::uint8_t>(j);
        t.units[mask][2 * k] = static_cast<std::uint8_t>(2 * j);
        t.units[mask][2 * k + 1] = static_cast<std::uint8_t>(2 * j + 1);
        ++k;
      }
    }
    for (; k < 8; ++k) {
      t.bytes[mask][k] = 0x80;
      t.units[mask][2 * k] = t.units[mask][2 * k + 1] = 0x80;
    }
  }
  return t;
}

constexpr CompactTables kCompact = MakeCompactTables();

struct Members256 {
  __m256i units[kMaxVectorMembers];
  std::size_t count;
};

// Ends the vector work of an AVX2 kernel: clears the upper halves of the vector registers
// before the kernel's scalar part and its return. GCC 12 does not always do it itself (not
// around calls to functions of this file), and code that runs on with them dirty, the
// caller's or the C library's, stalls for a long time on some processors.
BRACKENMOOR_TARGET_AVX2 inline void EndVectorWork() noexcept {
  _mm256_zeroupper();
}

BRACKENMOOR_TARGET_AVX2 inline void Broadcast256(const CharSet& set, Members256& m) noexcept {
  char16_t units[kMaxVectorMembers];
  m.count = VectorMembers(set, units);
  for (std::size_t k = 0; k < m.count; ++k)
    m.units[k] = _mm256_set1_epi16(static_cast<short>(units[k]));
}

// Packs the 16-bit lanes of a and b to bytes, in order (packing itself works per 128-bit lane).
BRACKENMOOR_TARGET_AVX2 inline __m256i PackSigned(__m256i a, __m256i b) noexcept {
  return _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8);
}
BRACKENMOOR_TARGET_AVX2 inline __m256i PackUnsigned(__m256i a, __m256i b) noexcept {
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
}

BRACKENMOOR_TARGET_AVX2 inline __m256i MemberMask256(__m256i units,
                                                     const Members256& members) noexcept {
  __m256i mask = _mm256_setzero_si256();
  for (std::size_t k = 0; k < members.count; ++k)
    mask = _mm256_or_si256(mask, _mm256_cmpeq_epi16(units, members.units[k]));
  return mask;
}

// Membership of 16 units in a set of ASCII members, whatever its size, by two table look-ups:
// a unit below 128 is split into its low and its high nibble (0-7); the table of low nibbles
// gives for each the high nibbles of the members that end in it, the other table the bit of
// each high nibble. Units from 128 on are first brought to 128, whose high nibble 8 has no bit.
struct AsciiMembers256 {
  __m256i lowNibbles, highBits;
};

// The table of low nibbles from the set's bitmap. Row h of the bitmap (units 16 h to 16 h + 15)
// is bytes 2 h and 2 h + 1; each row is spread to 16 bytes, 0xFF where its unit is a member, and
// weighted by 1 << h; two rows a step, one in each 128-bit lane.
BRACKENMOOR_TARGET_AVX2 inline __m128i LowNibbleTable(const CharSet& set) noexcept {
  const __m256i map = _mm256_broadcastsi128_si256(_mm_set_epi64x(
      static_cast<long long>(set.AsciiWord(1)), static_cast<long long>(set.AsciiWord(0))));
  const __m256i rowBytes = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                            2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
  const __m256i weight = _mm256_setr_epi64x(0x0101010101010101, 0x0101010101010101,
                                            0x0202020202020202, 0x0202020202020202);
  __m256i table = _mm256_setzero_si256();
  for (int k = 0; k < 4; ++k) {
    const __m256i rows = _mm256_shuffle_epi8(
        map, _mm256_add_epi8(rowBytes, _mm256_set1_epi8(static_cast<char>(4 * k))));
    const __m256i members = _mm256_cmpeq_epi8(_mm256_and_si256(rows, bit), bit);
    table = _mm256_or_si256(table, _mm256_and_si256(members, _mm256_slli_epi16(weight, 2 * k)));
  }
  return _mm_or_si128(_mm256_castsi256_si128(table), _mm256_extracti128_si256(table, 1));
}

BRACKENMOOR_TARGET_AVX2 inline AsciiMembers256 AsciiTables256(const CharSet& set) noexcept {
  const __m128i low = LowNibbleTable(set);
  const __m128i high = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
  return {_mm256_broadcastsi128_si256(low), _mm256_broadcastsi128_si256(high)};
}

// Lanes of 0xFFFF where the unit is a member, for a set of AsciiTables256.
BRACKENMOOR_TARGET_AVX2 inline __m256i AsciiMemberMask256(__m256i units,
                                                          const AsciiMembers256& tables) noexcept {
  const __m256i v = _mm256_min_epu16(units, _mm256_set1_epi16(0x80));
  const __m256i low = _mm256_and_si256(v, _mm256_set1_epi16(0x0F));
  // The high byte of each unit's index gets bit 7, which makes its look-up give 0.
  const __m256i high =
      _mm256_or_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi16(static_cast<short>(0xFF00)));
  const __m256i bits = _mm256_and_si256(_mm256_shuffle_epi8(tables.lowNibbles, low),
                                        _mm256_shuffle_epi8(tables.highBits, high));
  return _mm256_cmpgt_epi16(bits, _mm256_setzero_si256());
}

// How far a vector loop got: the units read and the units written.
struct Progress {
  std::size_t read, written;
};

// The strip loop over 16 units a step; `hits` gives the lanes of the members among 16 units.
template <class Hits>
BRACKENMOOR_TARGET_AVX2 inline Progress StripAvx2With(std::u16string_view value, const Hits& hits,
                                                      char16_t* out) noexcept {
  const char16_t* p = value.data();
  std::size_t i = 0, n = 0;
  // Writes the units of an 8-unit half whose kept units `m` marks at out + n (8 units, which
  // stay within out[0, value.size()) because n <= the half's position).
  const auto compact = [&](__m128i half, unsigned m) BRACKENMOOR_TARGET_AVX2 {
    const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCompact.units[m]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_shuffle_epi8(half, shuffle));
    n += static_cast<std::size_t>(std::popcount(m));
  };
  // 32 units a step: one mask for both vectors, and the high halves loaded rather than
  // extracted, which matters where most blocks hold units to drop.
  for (; i + 32 <= value.size(); i += 32) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 16));
    // One bit a unit, set for the units that stay, by 8-unit halves in the order that packing
    // two vectors gives: units 0-7, 16-23, 8-15, 24-31.
    const unsigned keep = hits.Keep(first, second);
    if (keep == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), first);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n + 16), second);
      n += 32;
      continue;
    }
    const auto half = [p, i](std::size_t at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + at));
    };
    compact(_mm256_castsi256_si128(first), keep & 0xFF);
    compact(half(8), (keep >> 16) & 0xFF);
    compact(_mm256_castsi256_si128(second), (keep >> 8) & 0xFF);
    compact(half(24), keep >> 24);
  }
  for (; i + 16 <= value.size(); i += 16) {
    const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i hit = hits(units);
    if (_mm256_testz_si256(hit, hit)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), units);
      n += 16;
      continue;
    }
    const __m128i packed =
        _mm_packs_epi16(_mm256_castsi256_si128(hit), _mm256_extracti128_si256(hit, 1));
    const unsigned keep = ~static_cast<unsigned>(_mm_movemask_epi8(packed)) & 0xFFFF;
    compact(_mm256_castsi256_si128(units), keep & 0xFF);
    compact(_mm256_extracti128_si256(units, 1), keep >> 8);
  }
  return {i, n};
}

// The membership tests of the strip loop: lanes of 0xFFFF for the members among 16 units, and
// the bits of the units that stay among 32, in the order of packing (see StripAvx2With).
struct CompareHits256 {
  Members256 members;
  BRACKENMOOR_TARGET_AVX2 __m256i operator()(__m256i units) const noexcept {
    return MemberMask256(units, members);
  }
  BRACKENMOOR_TARGET_AVX2 unsigned Keep(__m256i first, __m256i second) const noexcept {
    return ~static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_packs_epi16(MemberMask256(first, members), MemberMask256(second, members))));
  }
};

struct LookUpHits256 {
  AsciiMembers256 tables;
  BRACKENMOOR_TARGET_AVX2 __m256i operator()(__m256i units) const noexcept {
    return AsciiMemberMask256(units, tables);
  }
  // The units are first brought to at most 128 and narrowed to bytes, so that one pair of
  // look-ups serves 32 units; 128 has the high nibble 8, which has no bit.
  BRACKENMOOR_TARGET_AVX2 unsigned Keep(__m256i first, __m256i second) const noexcept {
    const __m256i limit = _mm256_set1_epi16(0x80);
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_min_epu16(first, limit), _mm256_min_epu16(second, limit));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i low = _mm256_and_si256(bytes, nibble);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
    const __m256i bits = _mm256_and_si256(_mm256_shuffle_epi8(tables.lowNibbles, low),
                                          _mm256_shuffle_epi8(tables.highBits, high));
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(bits, _mm256_setzero_si256())));
  }
};

// No members to look for: every unit stays.
struct NoHits256 {
  BRACKENMOOR_TARGET_AVX2 __m256i operator()(__m256i) const noexcept {
    return _mm256_setzero_si256();
  }
  BRACKENMOOR_TARGET_AVX2 unsigned Keep(__m256i, __m256i) const noexcept { return 0xFFFFFFFFu; }
};

// A few members compared one by one, held in registers throughout the loop.
template <std::size_t N>
struct FixedCompareHits256 {
  __m256i members[N];
  BRACKENMOOR_TARGET_AVX2 __m256i operator()(__m256i units) const noexcept {
    __m256i mask = _mm256_cmpeq_epi16(units, members[0]);
    for (std::size_t k = 1; k < N; ++k)
      mask = _mm256_or_si256(mask, _mm256_cmpeq_epi16(units, members[k]));
    return mask;
  }
  BRACKENMOOR_TARGET_AVX2 unsigned Keep(__m256i first, __m256i second) const noexcept {
    return ~static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_packs_epi16((*this)(first), (*this)(second))));
  }
};

// Whether any of the units is beyond ASCII (128 or more).
BRACKENMOOR_TARGET_AVX2 inline bool AnyBeyondAscii(__m256i units) noexcept {
  return !_mm256_testz_si256(units, _mm256_set1_epi16(static_cast<short>(0xFF80)));
}

// The ASCII members by `Ascii`, the members beyond ASCII by `Beyond`, which only blocks that
// hold a unit beyond ASCII need.
template <class Ascii, class Beyond>
struct SplitHits256 {
  Ascii ascii;
  Beyond beyond;
  BRACKENMOOR_TARGET_AVX2 __m256i operator()(__m256i units) const noexcept {
    const __m256i hit = ascii(units);
    return AnyBeyondAscii(units) ? _mm256_or_si256(hit, beyond(units)) : hit;
  }
  BRACKENMOOR_TARGET_AVX2 unsigned Keep(__m256i first, __m256i second) const noexcept {
    const unsigned keep = ascii.Keep(first, second);
    return AnyBeyondAscii(_mm256_or_si256(first, second)) ? keep & beyond.Keep(first, second)
                                                          : keep;
  }
};

// Sets with more ASCII members than this look them up in tables rather than compare them one
// by one.
constexpr std::size_t kMaxComparedAscii = 3;

// Up to this many members beyond ASCII are compared in registers, the last one repeated where
// there are fewer (comparing twice changes nothing); more are compared from memory.
constexpr std::size_t kFixedBeyond = 4;

// The strip loop with the ASCII members tested by `ascii` and the others, if any, compared.
template <class Ascii>
BRACKENMOOR_TARGET_AVX2 inline Progress StripAvx2Split(std::u16string_view value,
                                                       const CharSet& set, const Ascii& ascii,
                                                       char16_t* out) noexcept {
  const std::u16string_view beyond = set.NonAscii();
  if (beyond.empty())
    return StripAvx2With(value, ascii, out);
  // Only the members in use are set: clearing all of them would cost more than a short text.
  if (beyond.size() <= kFixedBeyond) {
    SplitHits256<Ascii, FixedCompareHits256<kFixedBeyond>> hits;
    hits.ascii = ascii;
    for (std::size_t k = 0; k < kFixedBeyond; ++k)
      hits.beyond.members[k] =
          _mm256_set1_epi16(static_cast<short>(beyond[std::min(k, beyond.size() - 1)]));
    return StripAvx2With(value, hits, out);
  }
  SplitHits256<Ascii, CompareHits256> hits;
  hits.ascii = ascii;
  hits.beyond.members.count = beyond.size();
  for (std::size_t k = 0; k < beyond.size(); ++k)
    hits.beyond.members.units[k] = _mm256_set1_epi16(static_cast<short>(beyond[k]));
  return StripAvx2With(value, hits, out);
}

template <std::size_t N>
BRACKENMOOR_TARGET_AVX2 inline Progress StripAvx2Compared(std::u16string_view value,
                                                          const CharSet& set,
                                                          char16_t* out) noexcept {
  char16_t units[kMaxVectorMembers];
  VectorMembers(set, units);  // the ASCII members come first
  FixedCompareHits256<N> ascii;
  for (std::size_t k = 0; k < N; ++k)
    ascii.members[k] = _mm256_set1_epi16(static_cast<short>(units[k]));
  return StripAvx2Split(value, set, ascii, out);
}

}  // namespace

// Strips with the vector loop, then the rest of the units one by one. The ASCII members are
// compared when there are a few, looked up in tables otherwise; the members beyond ASCII, at
// most kMaxVectorMembers (see ForStrip), are compared.
BRACKENMOOR_TARGET_AVX2 std::size_t StripAvx2(std::u16string_view value, const CharSet& set,
                                              char16_t* out) noexcept {
  static_assert(kMaxComparedAscii == 3);
  Progress done;
  switch (set.AsciiSize()) {
    case 0:
      done = StripAvx2Split(value, set, NoHits256{}, out);
      break;
    case 1:
      done = StripAvx2Compared<1>(value, set, out);
      break;
    case 2:
      done = StripAvx2Compared<2>(value, set, out);
      break;
    case 3:
      done = StripAvx2Compared<3>(value, set, out);
      break;
    default:
      done = StripAvx2Split(value, set, LookUpHits256{AsciiTables256(set)}, out);
      break;
  }
  EndVectorWork();
  return done.written + StripScalar(value.substr(done.read), set, out + done.written);
}

namespace {

// The AVX2 encoder writes blocks of bytes (32 bytes plain: 4 output vectors of 16 units; 64
// bytes grouped: 10 vectors, and 32 bytes, 5 vectors, at the ends) in sets of two output vectors
// (the last set of a block of 5 has one). A set loads the 16 bytes it reads into both 128-bit
// lanes; one byte shuffle gathers into each lane the bytes that the set's vectors need in that
// lane, into the low half of the lane where their low nibbles are needed and into the high half
// where their high nibbles are (shifted by 4 by a multiplication); one look-up turns the nibbles
// into digits, and one byte shuffle a vector places each digit in the low byte of its unit, zero
// in the high byte. That is three shuffles for two vectors and no moves between the lanes. A
// separator is taken by the placing shuffle from the last place of each half of the lane, which
// grouped sets leave empty (a lane of them needs at most 7 digits of either kind): the gather
// makes them 0, the look-up '0', and one exclusive or a set turns them into the separator's low
// and high byte.
constexpr std::uint8_t kZero = 0x80;  // a shuffle index that gives zero

// The places of a lane that carry the separator's low and high byte.
constexpr unsigned kSeparatorLowPlace = 7, kSeparatorHighPlace = 15;

// One unit of a block's output: a digit, the high or the low nibble of `byte` (counted from
// the block's first byte), or a separator.
struct BlockUnit {
  unsigned byte;
  bool high, separator;
};

constexpr BlockUnit PlainUnit(unsigned unit) {
  return {unit / 2, unit % 2 == 0, false};
}

// Groups of four digits and a separator.
constexpr BlockUnit GroupUnit(unsigned unit) {
  const unsigned group = unit / 5, place = unit % 5;
  return {2 * group + place / 2, place % 2 == 0, place == 4};
}

// The shuffles of a set: the 16 bytes it loads start `offset` bytes into its block.
struct VectorSet {
  alignas(32) std::uint8_t gather[32];
  alignas(32) std::uint8_t place[2][32];
  unsigned offset;
  bool valid;  // every digit is in the set's 16 bytes and has a place
};

// The set of the output vectors `first` and `first + 1` (only `first` where `count` is 1) of a
// block of `blockBytes` bytes laid out by `unitOf`.
constexpr VectorSet MakeVectorSet(BlockUnit (*unitOf)(unsigned), unsigned blockBytes,
                                  unsigned first, unsigned count) {
  VectorSet s{};
  s.valid = true;
  unsigned lowest = blockBytes;
  bool separators = false;
  for (unsigned unit = 16 * first; unit < 16 * (first + count); ++unit) {
    separators |= unitOf(unit).separator;
    if (!unitOf(unit).separator)
      lowest = std::min(lowest, unitOf(unit).byte);
  }
  s.offset = std::min(lowest, blockBytes - 16);
  // A half of a lane has 8 places; with separators, its last carries them.
  const unsigned places = separators ? 7 : 8;
  for (unsigned k = 0; k < 32; ++k)
    s.gather[k] = s.place[0][k] = s.place[1][k] = kZero;
  for (unsigned lane = 0; lane < 2; ++lane) {
    std::uint8_t* gather = s.gather + 16 * lane;
    unsigned used[2] = {};  // places taken in the low and the high half
    for (unsigned j = 0; j < count; ++j) {
      for (unsigned t = 0; t < 8; ++t) {
        const BlockUnit u = unitOf(16 * (first + j) + 8 * lane + t);
        std::uint8_t* index = &s.place[j][16 * lane + 2 * t];
        if (u.separator) {
          index[0] = kSeparatorLowPlace;
          index[1] = kSeparatorHighPlace;
          continue;
        }
        if (u.byte < s.offset || u.byte >= s.offset + 16 || u.byte >= blockBytes)
          return s.valid = false, s;
        const unsigned half = u.high ? 1 : 0, begin = 8 * half;
        const auto source = static_cast<std::uint8_t>(u.byte - s.offset);
        unsigned slot = begin;
        while (slot < begin + used[half] && gather[slot] != source)
          ++slot;
        if (slot == begin + used[half]) {
          if (used[half] == places)
            return s.valid = false, s;
          gather[slot] = source;
          ++used[half];
        }
        index[0] = static_cast<std::uint8_t>(slot);
      }
    }
  }
  return s;
}

// The sets of a block of `Bytes` bytes and `Vectors` output vectors.
template <std::size_t Bytes, std::size_t Vectors>
struct BlockSets {
  static constexpr std::size_t kBytes = Bytes, kVectors = Vectors, kCount = (Vectors + 1) / 2;
  VectorSet sets[kCount];
};

template <class Sets>
constexpr Sets MakeBlockSets(BlockUnit (*unitOf)(unsigned)) {
  Sets b{};
  for (unsigned k = 0; k < b.kCount; ++k)
    b.sets[k] = MakeVectorSet(unitOf, b.kBytes, 2 * k, std::min<unsigned>(2, b.kVectors - 2 * k));
  return b;
}

template <class Sets>
constexpr bool SetsValid(const Sets& b) {
  for (const VectorSet& s : b.sets)
    if (!s.valid)
      return false;
  return true;
}

using PlainSets = BlockSets<32, 4>;
using GroupSets = BlockSets<32, 5>;
using WideGroupSets = BlockSets<64, 10>;
constexpr PlainSets kPlainSets = MakeBlockSets<PlainSets>(PlainUnit);
constexpr GroupSets kGroupSets = MakeBlockSets<GroupSets>(GroupUnit);
constexpr WideGroupSets kWideGroupSets = MakeBlockSets<WideGroupSets>(GroupUnit);
static_assert(SetsValid(kPlainSets) && SetsValid(kGroupSets) && SetsValid(kWideGroupSets));

// The constants of the encoder: the digit of each nibble (in both lanes), the nibble mask, the
// factor that shifts 16-bit pieces right by 4 in their high half.
struct Digits256 {
  __m256i lut, nibbleMask, shift4;
};

BRACKENMOOR_TARGET_AVX2 inline Digits256 MakeDigits256(char16_t letterA) noexcept {
  const __m256i ramp = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1,
                                        2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m256i offset = _mm256_set1_epi8(static_cast<char>(letterA - u'0' - 10));
  const __m256i isLetter = _mm256_cmpgt_epi8(ramp, _mm256_set1_epi8(9));
  return {_mm256_add_epi8(_mm256_add_epi8(ramp, _mm256_set1_epi8('0')),
                          _mm256_and_si256(isLetter, offset)),
          _mm256_set1_epi8(0x0F), _mm256_set1_epi16(0x1000)};
}

BRACKENMOOR_TARGET_AVX2 inline __m256i LoadTable(const void* table) noexcept {
  return _mm256_load_si256(static_cast<const __m256i*>(table));
}

// What turns the '0' of the separator's places into its bytes, for every set.
BRACKENMOOR_TARGET_AVX2 inline __m256i SeparatorMarks(char16_t separator) noexcept {
  static_assert(kSeparatorLowPlace == 7 && kSeparatorHighPlace == 15);
  const auto mark = [](unsigned byte) { return static_cast<long long>(byte ^ '0') << 56; };
  const long long low = mark(separator & 0xFFu), high = mark(separator >> 8u);
  return _mm256_set_epi64x(high, low, high, low);
}

// Writes the vectors of `set` of the block at `block` to the block's output `out`. `marks` is
// the SeparatorMarks, or null for a layout without separators.
template <std::size_t Count>
BRACKENMOOR_TARGET_AVX2 inline void EncodeSet(const Digits256& d, const VectorSet& set,
                                              std::size_t firstVector, const __m256i* marks,
                                              const std::uint8_t* block, char16_t* out) noexcept {
  const __m256i bytes = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + set.offset)));
  const __m256i gathered = _mm256_shuffle_epi8(bytes, LoadTable(set.gather));
  // The high halves of the lanes: each 16-bit piece times 2^12, the high half kept, is the
  // piece >> 4.
  const __m256i nibbles = _mm256_and_si256(
      _mm256_blend_epi32(gathered, _mm256_mulhi_epu16(gathered, d.shift4), 0xCC), d.nibbleMask);
  __m256i digits = _mm256_shuffle_epi8(d.lut, nibbles);
  if (marks != nullptr)
    digits = _mm256_xor_si256(digits, *marks);
  for (std::size_t j = 0; j < Count; ++j)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16 * (firstVector + j)),
                        _mm256_shuffle_epi8(digits, LoadTable(set.place[j])));
}

// Writes the output of the block of `sets.kBytes` bytes at `data`: in the grouped layout the
// separator after the last group included. `marks` is the SeparatorMarks, or null for the plain
// layout.
template <class Sets>
BRACKENMOOR_TARGET_AVX2 inline void EncodeBlock(const Digits256& d, const Sets& sets,
                                                const __m256i* marks, const std::uint8_t* data,
                                                char16_t* out) noexcept {
  [&]<std::size_t... K>(std::index_sequence<K...>) BRACKENMOOR_TARGET_AVX2 {
    (EncodeSet<std::min<std::size_t>(2, Sets::kVectors - 2 * K)>(d, sets.sets[K], 2 * K, marks,
                                                                 data, out),
     ...);
  }
  (std::make_index_sequence<Sets::kCount>());
}

}  // namespace

BRACKENMOOR_TARGET_AVX2 void EncodeAvx2(const HexDigits& digits, std::span<const std::uint8_t> data,
                                        std::u16string_view separator, char16_t* out) noexcept {
  const std::size_t size = data.size();
  const std::uint8_t* bytes = data.data();
  const Digits256 d = MakeDigits256(digits.letterA);
  // The loop's blocks start where the output is on a 32-byte boundary, so that no store of the
  // loop crosses a cache line. The bytes before that and after the last whole block are covered
  // by one more block each, which overlaps its neighbour and writes the same units again there:
  // cheaper by far than the scalar encoder for up to a block of bytes. Output that is not
  // aligned to its units is left as it is.
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(out);
  const std::size_t misaligned = (0 - address) % 32;
  std::size_t i = 0;
  if (separator.empty()) {
    // 4 bytes of output a byte.
    constexpr std::size_t block = PlainSets::kBytes;
    if (size < block)
      return static_cast<void>(EncodeScalar(digits, bytes, 0, size, size, separator, out));
    if (address % 4 == 0 && misaligned != 0) {
      EncodeBlock(d, kPlainSets, nullptr, bytes, out);
      i = misaligned / 4;
    }
    for (; i + block <= size; i += block)
      EncodeBlock(d, kPlainSets, nullptr, bytes + i, out + 2 * i);
    if (i < size)
      EncodeBlock(d, kPlainSets, nullptr, bytes + size - block, out + 2 * (size - block));
    return;
  }
  // 10 bytes of output a group of two bytes; a block ends with a separator, so that it runs
  // only while more bytes follow.
  constexpr std::size_t block = GroupSets::kBytes, wide = WideGroupSets::kBytes;
  if (size <= block)
    return static_cast<void>(EncodeScalar(digits, bytes, 0, size, size, separator, out));
  const __m256i marks = SeparatorMarks(separator[0]);
  if (address % 2 == 0 && misaligned != 0) {
    // The groups of 10 bytes of output that end on the boundary: 10 g = misaligned (mod 32),
    // that is 5 g = misaligned / 2 (mod 16), and 13 is the inverse of 5 modulo 16.
    const std::size_t groups = misaligned / 2 * 13 % 16;
    EncodeBlock(d, kGroupSets, &marks, bytes, out);
    i = 2 * groups;
  }
  for (; i + wide < size; i += wide)
    EncodeBlock(d, kWideGroupSets, &marks, bytes + i, out + i / 2 * 5);
  for (; i + block < size; i += block)
    EncodeBlock(d, kGroupSets, &marks, bytes + i, out + i / 2 * 5);
  if (i < size) {
    // The last block that a byte follows starts at an even byte, after the loop's last block.
    const std::size_t last = (size - block - 1) & ~std::size_t{1};
    EncodeBlock(d, kGroupSets, &marks, bytes + last, out + last / 2 * 5);
    i = last + block;
  }
  EncodeScalar(digits, bytes, i, size, size, separator, out + i / 2 * 5);
}

namespace {

// Hexadecimal digits among 32 bytes, found by looking up each byte's two nibbles: a byte is a
// digit where the class of its high nibble meets the class of its low nibble (0x10 for 0-9,
// 0x11 for 1-6): 0xD0 at 3 meets both ('0'-'9'), 0xC9 at 4 and 0xA9 at 6 meet only the second
// ('A'-'F', 'a'-'f'). The class of the high nibble is also what the digit lacks of its value,
// modulo 256: '0' + 0xD0, 'A' + 0xC9 - 10 and 'a' + 0xA9 - 10 are 0. Bytes from 0x80 on have no
// class, because a byte shuffle gives 0 for them: the units that narrowing saturated to 0xFF
// among them.
struct HexBytes256 {
  __m256i highClass, lowClass, nibble;
};

BRACKENMOOR_TARGET_AVX2 inline HexBytes256 MakeHexBytes256() noexcept {
  constexpr char kDigits = static_cast<char>(0xD0), kUpper = static_cast<char>(0xC9),
                 kLower = static_cast<char>(0xA9);
  return {_mm256_broadcastsi128_si256(
              _mm_setr_epi8(0, 0, 0, kDigits, kUpper, 0, kLower, 0, 0, 0, 0, 0, 0, 0, 0, 0)),
          _mm256_broadcastsi128_si256(_mm_setr_epi8(0x10, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x10,
                                                    0x10, 0x10, 0, 0, 0, 0, 0, 0)),
          _mm256_set1_epi8(0x0F)};
}

// The values of the digits among `bytes` (anything where a byte is not a digit); `digits` gets
// lanes that are nonzero where a byte is a digit and zero elsewhere.
BRACKENMOOR_TARGET_AVX2 inline __m256i HexValues(const HexBytes256& t, __m256i bytes,
                                                 __m256i& digits) noexcept {
  const __m256i highClass =
      _mm256_shuffle_epi8(t.highClass, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), t.nibble));
  digits = _mm256_and_si256(highClass, _mm256_shuffle_epi8(t.lowClass, bytes));
  return _mm256_add_epi8(bytes, highClass);
}

// Whether no byte of a and b is zero: for results of HexValues, whether every byte is a digit.
BRACKENMOOR_TARGET_AVX2 inline bool AllDigits(__m256i a, __m256i b) noexcept {
  const __m256i none = _mm256_cmpeq_epi8(_mm256_min_epu8(a, b), _mm256_setzero_si256());
  return _mm256_testz_si256(none, none);
}

// A block of the grouped decoder is sixteen groups of four digits, each but the last followed
// by the separator: 79 units, 32 bytes. It is read as four quarters of 20 units, each narrowed
// to one vector from two loads of 16 units, the second 4 units on (3 for the last quarter, so
// that the block ends at its last digit): each 128-bit lane then holds two whole groups, lane 0
// units 0-7 and 4-11 (3-10), lane 1 units 8-15 and 12-19 (11-18). One byte shuffle a quarter
// gathers a lane's 8 digits in one half and its separators in the other, the digits in the low
// half for the even quarters and in the high half for the odd ones, so that blending two
// quarters gives 16 digits a lane, and blending them the other way their separators.
constexpr std::size_t kGroupBlockUnits = 79;
constexpr std::size_t kGroupQuarters = 4;
constexpr unsigned kGroupSecondLoad[kGroupQuarters] = {4, 4, 4, 3};

struct GroupShuffles {
  alignas(32) std::uint8_t quarters[kGroupQuarters][32];
};

// The unit of its quarter that byte `j` of lane `lane` of quarter `q` holds.
constexpr unsigned GroupQuarterUnit(unsigned q, unsigned lane, unsigned j) {
  return j < 8 ? 8 * lane + j : kGroupSecondLoad[q] + 8 * lane + j - 8;
}

// The byte of the lane that holds the unit, or 16 where none does.
constexpr unsigned GroupQuarterByte(unsigned q, unsigned lane, unsigned unit) {
  for (unsigned j = 0; j < 16; ++j)
    if (GroupQuarterUnit(q, lane, j) == unit)
      return j;
  return 16;
}

constexpr GroupShuffles MakeGroupShuffles() {
  GroupShuffles s{};
  for (unsigned q = 0; q < kGroupQuarters; ++q) {
    const unsigned digitsAt = q % 2 == 0 ? 0 : 8, separatorsAt = 8 - digitsAt;
    for (unsigned lane = 0; lane < 2; ++lane) {
      std::uint8_t* shuffle = s.quarters[q] + 16 * lane;
      unsigned separators[2] = {};
      for (unsigned g = 0; g < 2; ++g) {
        const unsigned group = 2 * lane + g;  // of the quarter's four
        for (unsigned d = 0; d < 4; ++d)
          shuffle[digitsAt + 4 * g + d] =
              static_cast<std::uint8_t>(GroupQuarterByte(q, lane, 5 * group + d));
        separators[g] = GroupQuarterByte(q, lane, 5 * group + 4);
      }
      // The last group of the block has no separator: its neighbour's is tested twice.
      if (separators[1] == 16)
        separators[1] = separators[0];
      for (unsigned k = 0; k < 8; ++k)
        shuffle[separatorsAt + k] = static_cast<std::uint8_t>(separators[k % 2]);
    }
  }
  return s;
}

constexpr GroupShuffles kGroupShuffles = MakeGroupShuffles();

// Every digit of the block, and every separator but the last, is in the lane that gathers it,
// and the block reads no unit beyond its own.
constexpr bool GroupShufflesHoldTheBlock() {
  for (unsigned q = 0; q < kGroupQuarters; ++q) {
    if (20 * q + kGroupSecondLoad[q] + 16 > kGroupBlockUnits)
      return false;
    for (unsigned lane = 0; lane < 2; ++lane)
      for (unsigned place = 0; place < 10; ++place) {
        const unsigned unit = 10 * lane + place;
        const bool last = 20 * q + unit == kGroupBlockUnits;
        if (!last && GroupQuarterByte(q, lane, unit) == 16)
          return false;
      }
  }
  return true;
}
static_assert(GroupShufflesHoldTheBlock());

// The constants of the grouped decoder.
struct GroupDecoding {
  __m256i even, odd, last, separators, weights, order;
  HexBytes256 hex;
};

BRACKENMOOR_TARGET_AVX2 inline GroupDecoding MakeGroupDecoding(char16_t separator) noexcept {
  const __m256i* shuffles = reinterpret_cast<const __m256i*>(kGroupShuffles.quarters);
  return {_mm256_load_si256(shuffles),
          _mm256_load_si256(shuffles + 1),
          _mm256_load_si256(shuffles + 3),
          _mm256_set1_epi8(static_cast<char>(separator)),
          _mm256_set1_epi16(0x0110),  // 16 * high + low
          _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7),
          MakeHexBytes256()};
}

// Decodes `Blocks` blocks of 80 units at `b`, each sixteen groups of four digits with the
// separator between them, to 32 bytes each at `out`; false, with nothing written, where any
// unit differs from that layout. The separator after each block's last group is not read: the
// caller tests it where more text follows. One test serves all the blocks. Narrowing saturates,
// so a unit beyond 0xFF becomes 0xFF or 0, neither a digit nor the separator.
template <std::size_t Blocks>
BRACKENMOOR_TARGET_AVX2 inline bool DecodeGroupBlocks(const GroupDecoding& c, const char16_t* b,
                                                      std::uint8_t* out) noexcept {
  const __m256i shuffles[kGroupQuarters] = {c.even, c.odd, c.even, c.last};
  __m256i bytes[Blocks], checks[2 * Blocks];
  for (std::size_t block = 0; block < Blocks; ++block) {
    const auto quarter = [&](std::size_t q) BRACKENMOOR_TARGET_AVX2 {
      const char16_t* units = b + (kGroupBlockUnits + 1) * block + 20 * q;
      return _mm256_shuffle_epi8(
          _mm256_packus_epi16(
              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units)),
              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + kGroupSecondLoad[q]))),
          shuffles[q]);
    };
    // Half k: lane 0 holds groups 0, 1, 4 and 5 of its eight, lane 1 groups 2, 3, 6 and 7. Its
    // check has a zero byte where a digit or a separator is not one.
    __m256i pairs[2];
    for (std::size_t k = 0; k < 2; ++k) {
      const __m256i first = quarter(2 * k), second = quarter(2 * k + 1);
      __m256i digits;
      pairs[k] = _mm256_maddubs_epi16(
          HexValues(c.hex, _mm256_blend_epi32(first, second, 0xCC), digits), c.weights);
      checks[2 * block + k] = _mm256_min_epu8(
          digits, _mm256_cmpeq_epi8(_mm256_blend_epi32(first, second, 0x33), c.separators));
    }
    // Each 4 bytes of the pairs are two groups' bytes; one move puts them in order.
    bytes[block] = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(pairs[0], pairs[1]), c.order);
  }
  for (std::size_t k = 2; k < 2 * Blocks; ++k)
    checks[k % 2] = _mm256_min_epu8(checks[k % 2], checks[k]);
  if (!AllDigits(checks[0], checks[1]))
    return false;
  for (std::size_t block = 0; block < Blocks; ++block)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * block), bytes[block]);
  return true;
}

// Decodes the text's leading blocks of sixteen groups of four digits, each group followed by
// `separator` (80 units, 32 bytes), the layout that grouped encoding writes, and stops at the
// first block that differs in any unit. The last part, shorter than a block, is decoded by one
// more block that ends in it, up to 4 units before the end (the groups it shares with the one
// before are decoded again, to the same bytes), and a last group of two digits after it; other
// units after it are left to the general loop, as is the block where the layout broke. A text
// shorter than a block is decoded as a block from a copy that the layout's own units fill up, when
// it holds an even number of digits. `separator` must be neither a digit, nor 0, nor beyond ASCII,
// so that no other unit narrows to it.
BRACKENMOOR_TARGET_AVX2 inline HexProgress DecodeGroupsAvx2(std::u16string_view text,
                                                            char16_t separator,
                                                            std::uint8_t* out) noexcept {
  constexpr std::size_t kBlock = kGroupBlockUnits + 1;
  const GroupDecoding c = MakeGroupDecoding(separator);
  const char16_t* p = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0, n = 0;
  // A block that more text follows has its last separator too. Two blocks a step while they
  // hold; the step where they do not is taken again a block at a time.
  for (; i + 2 * kBlock <= size; i += 2 * kBlock, n += 64)
    if (p[i + kGroupBlockUnits] != separator || p[i + kBlock + kGroupBlockUnits] != separator ||
        !DecodeGroupBlocks<2>(c, p + i, out + n))
      break;
  for (; i + kBlock <= size; i += kBlock, n += 32)
    if (p[i + kGroupBlockUnits] != separator || !DecodeGroupBlocks<1>(c, p + i, out + n))
      return {i, n};
  if (i == size)
    return {i, n};
  if (size >= kGroupBlockUnits) {
    const std::size_t last = (size - kGroupBlockUnits) / 5 * 5;
    if (!DecodeGroupBlocks<1>(c, p + last, out + last / 5 * 2))
      return {i, n};
    const HexProgress done{last + kGroupBlockUnits, last / 5 * 2 + 32};
    // A last group of two digits.
    if (size - done.units == 3 && p[done.units] == separator) {
      const int high = HexValue(p[done.units + 1]), low = HexValue(p[done.units + 2]);
      if (high >= 0 && low >= 0) {
        out[done.bytes] = static_cast<std::uint8_t>(high << 4 | low);
        return {size, done.bytes + 1};
      }
    }
    return done;
  }
  // The digits of the text: four a group, and those of the group that it ends in.
  const std::size_t digits = size / 5 * 4 + std::min<std::size_t>(size % 5, 4);
  if (digits % 2 != 0)
    return {0, 0};
  char16_t block[kGroupBlockUnits];
  std::memcpy(block, p, size * sizeof(char16_t));
  for (std::size_t k = size; k < kGroupBlockUnits; ++k)
    block[k] = k % 5 == 4 ? separator : u'0';
  std::uint8_t bytes[32];
  if (!DecodeGroupBlocks<1>(c, block, bytes))
    return {0, 0};
  std::memcpy(out, bytes, digits / 2);
  return {size, digits / 2};
}

// Decodes the leading blocks of 64 units that are all hexadecimal digits, to 32 bytes each, and
// stops at the first block that holds any other unit. Gives back the number of units decoded (a
// multiple of 64). The units are narrowed to bytes first, so that each test looks at 32 at once.
BRACKENMOOR_TARGET_AVX2 std::size_t DecodeDigitsAvx2(const char16_t* p, std::size_t size,
                                                     std::uint8_t* out) noexcept {
  const HexBytes256 hex = MakeHexBytes256();
  const __m256i weights = _mm256_set1_epi16(0x0110);  // 16 * high + low
  // Narrowing and pairing work within 128-bit lanes; this puts the 4-byte pieces in order.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const __m256i* in = reinterpret_cast<const __m256i*>(p + i);
    // Narrowing saturates, so a unit beyond 0xFF becomes 0xFF or 0, neither of them a digit.
    __m256i digits[2];
    const __m256i values[2] = {
        HexValues(hex, _mm256_packus_epi16(_mm256_loadu_si256(in), _mm256_loadu_si256(in + 1)),
                  digits[0]),
        HexValues(hex, _mm256_packus_epi16(_mm256_loadu_si256(in + 2), _mm256_loadu_si256(in + 3)),
                  digits[1])};
    if (!AllDigits(digits[0], digits[1]))
      break;
    const __m256i pairs = _mm256_packus_epi16(_mm256_maddubs_epi16(values[0], weights),
                                              _mm256_maddubs_epi16(values[1], weights));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i / 2),
                        _mm256_permutevar8x32_epi32(pairs, order));
  }
  return i;
}

}  // namespace

BRACKENMOOR_TARGET_AVX2 HexDecoded DecodeAvx2(std::u16string_view text, const CharSet& strip,
                                              std::uint8_t* out) noexcept {
  const bool digitsFree = DigitsFree(strip);
  DigitPairer pairer{out};
  std::size_t i = 0;
  Members256 members;
  Broadcast256(strip, members);
  const __m256i zero = _mm256_setzero_si256();
  NibbleBuffer buffer;
  const char16_t* p = text.data();
  // Blocks of digits only go through a loop of their own while the digits are in step with the
  // pairs; after a block where that loop stops, the general loop takes two blocks before the
  // next try.
  std::size_t retry = i;
  for (; i + 32 <= text.size(); i += 32) {
    if (digitsFree && buffer.count == 0 && i >= retry) {
      const std::size_t decoded = DecodeDigitsAvx2(p + i, text.size() - i, out + pairer.size);
      i += decoded;
      pairer.size += decoded / 2;
      if (i + 32 > text.size())
        break;
      retry = i + 64;
    }
    __m256i units[2], values[2], hex[2];
    for (int k = 0; k < 2; ++k) {
      units[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 16 * k));
      const __m256i d = _mm256_sub_epi16(units[k], _mm256_set1_epi16('0'));
      const __m256i isDigit = _mm256_cmpeq_epi16(_mm256_subs_epu16(d, _mm256_set1_epi16(9)), zero);
      const __m256i l = _mm256_sub_epi16(_mm256_or_si256(units[k], _mm256_set1_epi16(0x20)),
                                         _mm256_set1_epi16('a'));
      const __m256i isLetter = _mm256_cmpeq_epi16(_mm256_subs_epu16(l, _mm256_set1_epi16(5)), zero);
      values[k] = _mm256_blendv_epi8(_mm256_add_epi16(l, _mm256_set1_epi16(10)), d, isDigit);
      hex[k] = _mm256_or_si256(isDigit, isLetter);
    }
    unsigned keepBits = static_cast<unsigned>(_mm256_movemask_epi8(PackSigned(hex[0], hex[1])));
    // A block of digits only needs no look-up in the strip set unless the set holds digits.
    if (keepBits != 0xFFFFFFFFu || !digitsFree) {
      __m256i keep[2], dropped[2];
      for (int k = 0; k < 2; ++k) {
        dropped[k] = MemberMask256(units[k], members);
        keep[k] = _mm256_andnot_si256(dropped[k], hex[k]);
      }
      keepBits = static_cast<unsigned>(_mm256_movemask_epi8(PackSigned(keep[0], keep[1])));
      const unsigned dropBits =
          static_cast<unsigned>(_mm256_movemask_epi8(PackSigned(dropped[0], dropped[1])));
      if ((keepBits | dropBits) != 0xFFFFFFFFu) {
        EndVectorWork();
        return {HexScan::NeedsChunks, 0};
      }
    }
    const __m256i nibbles = PackUnsigned(values[0], values[1]);
    if (keepBits == 0xFFFFFFFFu && buffer.count == 0) {
      // Digits only, in step with the pairs: 16 * high + low for each pair of bytes.
      const __m256i pairs = _mm256_maddubs_epi16(nibbles, _mm256_set1_epi16(0x0110));
      _mm_storeu_si128(
          reinterpret_cast<__m128i*>(pairer.out + pairer.size),
          _mm_packus_epi16(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1)));
      pairer.size += 16;
      continue;
    }
    if (keepBits == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(buffer.nibbles + buffer.count), nibbles);
      buffer.count += 32;
    } else {
      alignas(32) std::uint8_t v[32];
      _mm256_store_si256(reinterpret_cast<__m256i*>(v), nibbles);
      for (unsigned g = 0; g < 4; ++g) {
        const unsigned m = (keepBits >> (8 * g)) & 0xFF;
        const __m128i group = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + 8 * g));
        const __m128i shuffle =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCompact.bytes[m]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(buffer.nibbles + buffer.count),
                         _mm_shuffle_epi8(group, shuffle));
        buffer.count += static_cast<std::size_t>(std::popcount(m));
      }
    }
    buffer.FlushFull(pairer);
  }
  buffer.Drain(pairer);
  EndVectorWork();
  if (!DecodeScalarRange(text, i, strip, pairer))
    return {HexScan::NeedsChunks, 0};
  return pairer.Finish();
}

// Marks four units a step, one in each 64-bit lane: a variable shift by 64 or more gives 0, so
// that the shift of 1 by the unit marks units 0-63 and the shift by the unit less 64 (as an
// unsigned count) marks units 64-127; no unit beyond ASCII marks anything.
BRACKENMOOR_TARGET_AVX2 bool CharSetBuilder::MarkAvx2(CharSet& set,
                                                      std::u16string_view units) noexcept {
  const __m256i one = _mm256_set1_epi64x(1), sixtyFour = _mm256_set1_epi64x(64);
  __m256i low = _mm256_setzero_si256(), high = low, any = low;
  std::size_t i = 0;
  for (; i + 4 <= units.size(); i += 4) {
    const __m256i c =
        _mm256_cvtepu16_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(units.data() + i)));
    low = _mm256_or_si256(low, _mm256_sllv_epi64(one, c));
    high = _mm256_or_si256(high, _mm256_sllv_epi64(one, _mm256_sub_epi64(c, sixtyFour)));
    any = _mm256_or_si256(any, c);
  }
  const auto fold = [](__m256i v) BRACKENMOOR_TARGET_AVX2 {
    const __m128i h = _mm_or_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_or_si128(h, _mm_unpackhi_epi64(h, h))));
  };
  set._ascii[0] = fold(low);
  set._ascii[1] = fold(high);
  const bool beyond = fold(any) >= 128;
  EndVectorWork();
  const bool tailBeyond = MarkAscii(set, units.data() + i, units.size() - i);
  set._size = static_cast<std::size_t>(std::popcount(set._ascii[0]) + std::popcount(set._ascii[1]));
  return beyond || tailBeyond;
}

BRACKENMOOR_TARGET_AVX2 HexProgress DecodeGroupedAvx2(std::u16string_view text, char16_t separator,
                                                      std::uint8_t* out) noexcept {
  const HexProgress done = DecodeGroupsAvx2(text, separator, out);
  EndVectorWork();
  return done;
}

}  // namespace brackenmoor::common::detail
