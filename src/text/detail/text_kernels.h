// The hot loops of the string utilities (strip, hexadecimal encoding and decoding) in a plain
// scalar form and in vector forms. Every kernel gives the same results; the vector forms are
// chosen at run time by what the processor offers. Each instruction set has a file of its own
// (scalar_kernels.h, sse2_kernels.h, avx2_kernels.cpp, avx512_kernels.cpp); text_kernels.cpp
// chooses among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "brackenmoor/common/export.h"
#include "platform/formatting/detail/hex_value.h"
#include "text/detail/char_set.h"

namespace brackenmoor::common::detail {

enum class Kernel : std::uint8_t {
  Scalar,  ///< one unit at a time; also the reference for the others
  Sse2,    ///< 128-bit vectors; always there on x86-64
  Avx2,    ///< 256-bit vectors; only when the processor has them
  /// 512-bit vectors with byte permutes (AVX-512 F, BW and VBMI), for hexadecimal encoding and
  /// for decoding's leading run of digits or of the grouped layout; everything else runs the
  /// AVX2 kernel. Only when the processor has them.
  Avx512,
};

/// The fastest kernel this processor runs.
BRACKENMOOR_COMMON_API Kernel FastestKernel() noexcept;

/// Whether this processor runs `kernel`.
BRACKENMOOR_COMMON_API bool KernelAvailable(Kernel kernel) noexcept;

/// Writes the units of `value` that are not in `set` to `out`, in order, and gives back their
/// number. `out` must have room for value.size() units.
BRACKENMOOR_COMMON_API std::size_t StripInto(Kernel kernel, std::u16string_view value,
                                             const CharSet& set, char16_t* out) noexcept;

/// The two units of each byte value. `letterA` is u'A' or u'a' when the table is the plain
/// upper- or lower-case hexadecimal pattern (which the vector kernels compute instead of
/// looking up), 0 for any other table.
struct HexDigits {
  char16_t pairs[256][2];
  char16_t letterA;
};

/// The plain hexadecimal pattern with letters from `letterA` (u'A' or u'a').
BRACKENMOOR_COMMON_API HexDigits HexPattern(char16_t letterA) noexcept;

/// The number of units that EncodeHex writes for `size` bytes.
BRACKENMOOR_COMMON_API std::size_t HexLength(std::size_t size,
                                             std::size_t separatorLength) noexcept;

/// Writes the two units of each byte of `data`, with `separator` after every second byte that
/// is followed by more (an empty separator gives none). `out` must have room for HexLength.
BRACKENMOOR_COMMON_API void EncodeHex(Kernel kernel, const HexDigits& digits,
                                      std::span<const std::uint8_t> data,
                                      std::u16string_view separator, char16_t* out) noexcept;

/// What a fused decoding pass found.
enum class HexScan : std::uint8_t {
  Decoded,     ///< every unit was a strip unit or a digit, in even number; the bytes are written
  OddLength,   ///< every unit was a strip unit or a digit, in odd number
  NeedsChunks  ///< some other unit is there: the chunks must be parsed one by one
};

/// The result of DecodeHex: what it found and how many bytes it wrote.
struct HexDecoded {
  HexScan scan;
  std::size_t size;
};

/// Drops the units of `text` that are in `strip` and decodes the remaining digits in pairs
/// into `out`, in one pass; stops at the first unit that is neither. `out` must have room for
/// text.size() / 2 bytes.
BRACKENMOOR_COMMON_API HexDecoded DecodeHex(Kernel kernel, std::u16string_view text,
                                            const CharSet& strip, std::uint8_t* out) noexcept;

/// How far a decoding pass got: the units of the text it decoded and the bytes it wrote.
struct HexProgress {
  std::size_t units, bytes;
};

/// The grouped layout is the one that grouped encoding writes: groups of four digits (the last
/// group may have two) with a one-unit separator between them. Gives back the separator of
/// `text` in that layout: the unit after its first group, where that is a member of `strip`
/// within ASCII other than 0, `strip` holds no digits, and `kernel` decodes the layout in a loop
/// of its own (see DecodeGroupedHex); 0 otherwise. Looks at no other unit of the text.
BRACKENMOOR_COMMON_API char16_t GroupedHexSeparator(Kernel kernel, std::u16string_view text,
                                                    const CharSet& strip) noexcept;

/// The number of bytes that a text of `units` units all in the grouped layout decodes to; 0
/// for a number of units that the layout does not give.
constexpr std::size_t GroupedHexSize(std::size_t units) noexcept {
  // Groups of five units, the last of them without its separator, of four digits or two.
  switch (units % 5) {
    case 4:
      return (units + 1) / 5 * 2;
    case 2:
      return units / 5 * 2 + 1;
    default:
      return 0;
  }
}

/// Decodes the leading part of `text` that is in the grouped layout with `separator`, which
/// GroupedHexSeparator gave for the text and `kernel`. The part holds an even number of digits,
/// so that the rest decodes on its own. `out` must have room for GroupedHexSize(text.size())
/// bytes where that is not 0, for text.size() / 2 bytes otherwise.
BRACKENMOOR_COMMON_API HexProgress DecodeGroupedHex(Kernel kernel, std::u16string_view text,
                                                    char16_t separator, std::uint8_t* out) noexcept;

/// The value of a hexadecimal digit of either case, or -1 for any other unit: the platform's
/// table, which its number parser reads too.
using platform::detail::HexValue;

}  // namespace brackenmoor::common::detail
