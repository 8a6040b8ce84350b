#include "text/detail/avx512_kernels.h"

// GCC 12's AVX-512 intrinsics start from _mm512_undefined_epi32(), which its own
// -Wmaybe-uninitialized then reports in every function that inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstddef>

#include "text/detail/avx2_kernels.h"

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

}  // namespace

BRACKENMOOR_TARGET_AVX512 void EncodeAvx512(const HexDigits& digits,
                                            std::span<const std::uint8_t> data,
                                            char16_t* out) noexcept {
  constexpr std::size_t kBlock = 32;  // bytes; 128 bytes of output
  const std::size_t size = data.size();
  if (size < kBlock)
    return EncodeAvx2(digits, data, {}, out);
  alignas(64) static constexpr char kUpper[] =
      "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
  alignas(64) static constexpr char kLower[] =
      "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  const __m512i lut = _mm512_load_si512(digits.letterA == u'a' ? kLower : kUpper);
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

}  // namespace brackenmoor::common::detail
