// The scalar kernels: one unit at a time, built on every architecture. They are the reference
// that the vector kernels must agree with, and the vector kernels finish their tails with them.
// They are inline so that the dispatcher, and the vector kernels, compile them into themselves.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/detail/kernel_target.h"
#include "text/detail/text_kernels.h"

namespace brackenmoor::common::detail {

inline std::size_t StripScalar(std::u16string_view value, const CharSet& set,
                               char16_t* out) noexcept {
  std::size_t n = 0;
  for (char16_t c : value) {
    out[n] = c;
    n += !set.Contains(c);
  }
  return n;
}

// Encodes data[begin, end) to `out`; `begin` must be even when a separator is given.
inline char16_t* EncodeScalar(const HexDigits& digits, const std::uint8_t* data, std::size_t begin,
                              std::size_t end, std::size_t size, std::u16string_view separator,
                              char16_t* out) noexcept {
  for (std::size_t i = begin; i < end; ++i) {
    *out++ = digits.pairs[data[i]][0];
    *out++ = digits.pairs[data[i]][1];
    if ((i & 1) && i + 1 < size && !separator.empty()) {
      // A one-unit separator is stored as such: a call to memcpy costs more than the group.
      if (separator.size() == 1)
        *out = separator[0];
      else
        std::memcpy(out, separator.data(), separator.size() * sizeof(char16_t));
      out += separator.size();
    }
  }
  return out;
}

// Decoding state shared by the kernels: a pending high digit between units.
struct DigitPairer {
  std::uint8_t* out;
  std::size_t size = 0;
  int high = -1;

  void Add(int digit) noexcept {
    if (high < 0) {
      high = digit;
    } else {
      out[size++] = static_cast<std::uint8_t>(high << 4 | digit);
      high = -1;
    }
  }
  HexDecoded Finish() const noexcept {
    return {high < 0 ? HexScan::Decoded : HexScan::OddLength, size};
  }
};

// Runs the scalar decoding over text[begin, end); false at a unit that is neither.
inline bool DecodeScalarRange(std::u16string_view text, std::size_t begin, const CharSet& strip,
                              DigitPairer& pairer) noexcept {
  for (std::size_t i = begin; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (strip.Contains(c))
      continue;
    const int digit = HexValue(c);
    if (digit < 0)
      return false;
    pairer.Add(digit);
  }
  return true;
}

// Whether no member of the set is a hexadecimal digit.
inline bool DigitsFree(const CharSet& set) noexcept {
  return !set.HasHexDigits();
}

// Builds the ASCII part of a set: the bitmap and the number of ASCII members. Every mark is a
// shift and an or in registers: marks stored to memory one unit at a time and read back in
// wider loads would wait for the stores to finish.
struct CharSetBuilder {
  // Marks units one by one; gives back whether any unit is beyond ASCII.
  static bool MarkAscii(CharSet& set, const char16_t* units, std::size_t size) noexcept {
    unsigned beyond = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const unsigned c = units[i];
      set._ascii[0] |= std::uint64_t{c < 64} << (c & 63);
      set._ascii[1] |= std::uint64_t{c - 64 < 64} << (c & 63);
      beyond |= c;
    }
    return beyond >= 128;
  }

  static bool Mark(CharSet& set, std::u16string_view units) noexcept {
    const bool beyond = MarkAscii(set, units.data(), units.size());
    set._size =
        static_cast<std::size_t>(std::popcount(set._ascii[0]) + std::popcount(set._ascii[1]));
    return beyond;
  }

#if BRACKENMOOR_VECTOR_KERNELS
  // The same with AVX2, four units a step (with the AVX2 kernels).
  BRACKENMOOR_TARGET_AVX2 static bool MarkAvx2(CharSet& set, std::u16string_view units) noexcept;
#endif
};

}  // namespace brackenmoor::common::detail
