// The AVX-512 kernels: 512-bit vectors with byte permutes, on the processors that have them;
// built only with the vector kernels. Each clears the upper halves of the vector registers
// before it returns.
#pragma once

#include "text/detail/kernel_target.h"

#if !BRACKENMOOR_VECTOR_KERNELS
#error "the AVX-512 kernels are built only with the vector kernels"
#endif

#include <cstdint>
#include <span>
#include <string_view>

#include "text/detail/text_kernels.h"

namespace brackenmoor::common::detail {

/// EncodeHex for the plain pattern and a separator of one unit.
BRACKENMOOR_TARGET_AVX512 void EncodeGroupedAvx512(const HexDigits& digits,
                                                   std::span<const std::uint8_t> data,
                                                   char16_t separator, char16_t* out) noexcept;

/// EncodeHex for the plain pattern without separators.
BRACKENMOOR_TARGET_AVX512 void EncodeAvx512(const HexDigits& digits,
                                            std::span<const std::uint8_t> data,
                                            char16_t* out) noexcept;

/// DecodeHex's general loop, for a strip set of at most kMaxVectorMembers members: the leading
/// digits in 512-bit vectors, then the AVX2 kernel's loop.
BRACKENMOOR_TARGET_AVX512 HexDecoded DecodeAvx512(std::u16string_view text, const CharSet& strip,
                                                  std::uint8_t* out) noexcept;

/// DecodeGroupedHex: whole blocks of 32 groups in 512-bit vectors, then the AVX2 kernel's loop.
BRACKENMOOR_TARGET_AVX512 HexProgress DecodeGroupedAvx512(std::u16string_view text,
                                                          char16_t separator,
                                                          std::uint8_t* out) noexcept;

}  // namespace brackenmoor::common::detail
