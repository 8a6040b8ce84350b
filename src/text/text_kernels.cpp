// The choice among the kernels: the dispatcher runs the kernel asked for where the processor
// has it and it handles the input, the scalar kernel otherwise.
#include "text/detail/text_kernels.h"

#include <algorithm>

#include "text/detail/kernel_target.h"
#include "text/detail/scalar_kernels.h"

#if BRACKENMOOR_VECTOR_KERNELS
#include "text/detail/avx2_kernels.h"
#include "text/detail/avx512_kernels.h"
#include "text/detail/sse2_kernels.h"
#endif

namespace brackenmoor::common::detail {
namespace {

#if BRACKENMOOR_VECTOR_KERNELS

bool HasAvx2() noexcept {
  // The AVX2 kernels count the kept units with POPCNT, which every processor with AVX2 has.
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return has;
}

bool HasAvx512() noexcept {
  static const bool has = HasAvx2() && __builtin_cpu_supports("avx512f") &&
                          __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

// The kernel that actually runs a strip-set comparison: sets too large to compare in vectors
// go through the scalar bitmap; the AVX-512 kernel compares with the AVX2 one.
Kernel ForSet(Kernel kernel, const CharSet& set) noexcept {
  if (set.Size() > kMaxVectorMembers || !KernelAvailable(kernel))
    return Kernel::Scalar;
  return kernel == Kernel::Avx512 ? Kernel::Avx2 : kernel;
}

// The kernel that actually strips with a set: the AVX2 kernel looks up any number of ASCII
// members in tables and compares the others; other sets too large to compare in vectors go
// through the scalar bitmap.
Kernel ForStrip(Kernel kernel, const CharSet& set) noexcept {
  if ((kernel == Kernel::Avx2 || kernel == Kernel::Avx512) &&
      set.NonAscii().size() <= kMaxVectorMembers && KernelAvailable(kernel))
    return Kernel::Avx2;
  return ForSet(kernel, set);
}

#endif

}  // namespace

CharSet::CharSet(std::u16string_view characters) {
#if BRACKENMOOR_VECTOR_KERNELS
  const bool beyond = HasAvx2() ? CharSetBuilder::MarkAvx2(*this, characters)
                                : CharSetBuilder::Mark(*this, characters);
#else
  const bool beyond = CharSetBuilder::Mark(*this, characters);
#endif
  if (beyond) {
    for (char16_t c : characters)
      if (c >= 128)
        _other += c;
    // A few members, the usual case, are sorted in place; std::sort costs more to set up. The
    // unit being placed stays in a register, so that no load waits for a store just made.
    if (_other.size() <= 16) {
      for (std::size_t i = 1; i < _other.size(); ++i) {
        const char16_t c = _other[i];
        std::size_t j = i;
        for (; j > 0 && _other[j - 1] > c; --j)
          _other[j] = _other[j - 1];
        _other[j] = c;
      }
    } else {
      std::sort(_other.begin(), _other.end());
    }
    _other.erase(std::unique(_other.begin(), _other.end()), _other.end());
    _hasNonAscii = true;
    _size += _other.size();
  }
}

Kernel FastestKernel() noexcept {
#if BRACKENMOOR_VECTOR_KERNELS
  return HasAvx512() ? Kernel::Avx512 : HasAvx2() ? Kernel::Avx2 : Kernel::Sse2;
#else
  return Kernel::Scalar;
#endif
}

bool KernelAvailable(Kernel kernel) noexcept {
#if BRACKENMOOR_VECTOR_KERNELS
  return kernel == Kernel::Avx512 ? HasAvx512() : kernel != Kernel::Avx2 || HasAvx2();
#else
  return kernel == Kernel::Scalar;
#endif
}

std::size_t StripInto(Kernel kernel, std::u16string_view value, const CharSet& set,
                      char16_t* out) noexcept {
#if BRACKENMOOR_VECTOR_KERNELS
  switch (ForStrip(kernel, set)) {
    case Kernel::Avx512:  // not given by ForStrip
    case Kernel::Avx2:
      return StripAvx2(value, set, out);
    case Kernel::Sse2:
      return StripSse2(value, set, out);
    case Kernel::Scalar:
      break;
  }
#else
  static_cast<void>(kernel);
#endif
  return StripScalar(value, set, out);
}

HexDigits HexPattern(char16_t letterA) noexcept {
  HexDigits digits{};
  const auto unit = [letterA](unsigned nibble) {
    return static_cast<char16_t>(nibble < 10 ? u'0' + nibble : letterA + nibble - 10);
  };
  for (unsigned b = 0; b < 256; ++b) {
    digits.pairs[b][0] = unit(b >> 4);
    digits.pairs[b][1] = unit(b & 15);
  }
  digits.letterA = letterA;
  return digits;
}

std::size_t HexLength(std::size_t size, std::size_t separatorLength) noexcept {
  return size == 0 ? 0 : 2 * size + (size - 1) / 2 * separatorLength;
}

void EncodeHex(Kernel kernel, const HexDigits& digits, std::span<const std::uint8_t> data,
               std::u16string_view separator, char16_t* out) noexcept {
#if BRACKENMOOR_VECTOR_KERNELS
  // The vector kernels compute the plain pattern and store one-unit separators.
  if (digits.letterA == 0 || separator.size() > 1 || !KernelAvailable(kernel))
    kernel = Kernel::Scalar;
  switch (kernel) {
    case Kernel::Avx512:
      if (separator.empty())
        return EncodeAvx512(digits, data, out);
      return EncodeGroupedAvx512(digits, data, separator[0], out);
    case Kernel::Avx2:
      return EncodeAvx2(digits, data, separator, out);
    case Kernel::Sse2:
      return EncodeSse2(digits, data, separator, out);
    case Kernel::Scalar:
      break;
  }
#else
  static_cast<void>(kernel);
#endif
  EncodeScalar(digits, data.data(), 0, data.size(), data.size(), separator, out);
}

namespace {

// Decodes with the kernel's general loop.
HexDecoded DecodeUngrouped(Kernel kernel, std::u16string_view text, const CharSet& strip,
                           std::uint8_t* out) noexcept {
#if BRACKENMOOR_VECTOR_KERNELS
  switch (ForSet(kernel, strip)) {
    case Kernel::Avx512:  // not given by ForSet
    case Kernel::Avx2:
      // ForSet gives the AVX2 kernel for an AVX-512 kernel that this processor runs.
      return kernel == Kernel::Avx512 ? DecodeAvx512(text, strip, out)
                                      : DecodeAvx2(text, strip, out);
    case Kernel::Sse2:
      return DecodeSse2(text, strip, out);
    case Kernel::Scalar:
      break;
  }
#else
  static_cast<void>(kernel);
#endif
  DigitPairer pairer{out};
  if (!DecodeScalarRange(text, 0, strip, pairer))
    return {HexScan::NeedsChunks, 0};
  return pairer.Finish();
}

}  // namespace

char16_t GroupedHexSeparator(Kernel kernel, std::u16string_view text,
                             const CharSet& strip) noexcept {
#if BRACKENMOOR_VECTOR_KERNELS
  if (ForSet(kernel, strip) != Kernel::Avx2 || text.size() <= 4 || !DigitsFree(strip))
    return 0;
  const char16_t c = text[4];
  return c > 0 && c < 0x80 && strip.Contains(c) ? c : 0;
#else
  // Only the AVX2 and AVX-512 kernels decode the grouped layout in a loop of their own.
  static_cast<void>(kernel), static_cast<void>(text), static_cast<void>(strip);
  return 0;
#endif
}

HexProgress DecodeGroupedHex(Kernel kernel, std::u16string_view text, char16_t separator,
                             std::uint8_t* out) noexcept {
#if BRACKENMOOR_VECTOR_KERNELS
  // GroupedHexSeparator gives a separator only for the AVX2 and AVX-512 kernels.
  return kernel == Kernel::Avx512 && HasAvx512() ? DecodeGroupedAvx512(text, separator, out)
                                                 : DecodeGroupedAvx2(text, separator, out);
#else
  // GroupedHexSeparator never gives a separator here.
  static_cast<void>(kernel), static_cast<void>(text), static_cast<void>(separator),
      static_cast<void>(out);
  return {0, 0};
#endif
}

HexDecoded DecodeHex(Kernel kernel, std::u16string_view text, const CharSet& strip,
                     std::uint8_t* out) noexcept {
  // Text in the grouped layout goes through its own loop first, as far as the layout holds.
  const char16_t separator = GroupedHexSeparator(kernel, text, strip);
  const HexProgress groups =
      separator != 0 ? DecodeGroupedHex(kernel, text, separator, out) : HexProgress{0, 0};
  if (groups.units == text.size())
    return {HexScan::Decoded, groups.bytes};
  HexDecoded rest = DecodeUngrouped(kernel, text.substr(groups.units), strip, out + groups.bytes);
  if (rest.scan == HexScan::Decoded)
    rest.size += groups.bytes;
  return rest;
}

}  // namespace brackenmoor::common::detail
