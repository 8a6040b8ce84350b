// The AVX2 kernels: 256-bit vectors, on the processors that have them; built only with the
// vector kernels. Each clears the upper halves of the vector registers before it returns.
#pragma once

#include "text/detail/kernel_target.h"

#if !BRACKENMOOR_VECTOR_KERNELS
#error "the AVX2 kernels are built only with the vector kernels"
#endif

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "text/detail/char_set.h"
#include "text/detail/text_kernels.h"

namespace brackenmoor::common::detail {

/// StripInto for a set of at most kMaxVectorMembers members beyond ASCII (any number of ASCII
/// members).
BRACKENMOOR_TARGET_AVX2 std::size_t StripAvx2(std::u16string_view value, const CharSet& set,
                                              char16_t* out) noexcept;

/// EncodeHex for the plain pattern and a separator of at most one unit.
BRACKENMOOR_TARGET_AVX2 void EncodeAvx2(const HexDigits& digits, std::span<const std::uint8_t> data,
                                        std::u16string_view separator, char16_t* out) noexcept;

/// DecodeHex's general loop, for a strip set of at most kMaxVectorMembers members.
BRACKENMOOR_TARGET_AVX2 HexDecoded DecodeAvx2(std::u16string_view text, const CharSet& strip,
                                              std::uint8_t* out) noexcept;

/// DecodeGroupedHex.
BRACKENMOOR_TARGET_AVX2 HexProgress DecodeGroupedAvx2(std::u16string_view text, char16_t separator,
                                                      std::uint8_t* out) noexcept;

}  // namespace brackenmoor::common::detail
