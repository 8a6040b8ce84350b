// Stored literals: the library's fixed texts, kept enciphered in the built module and
// deciphered once, on first use, from any thread.
//
//   using namespace detail::literals;
//   throw FormatException(u"..."_stored);
//
// The literal is enciphered while the program is compiled; only the cipher reaches the module.
// Deciphering happens in a function of its own translation unit, so the compiler cannot fold
// the plain text back into the code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "brackenmoor/common/export.h"

namespace brackenmoor::common::detail {

/// The key stream of the cipher: one 16-bit key per position, from a per-literal seed.
constexpr std::uint16_t StoredLiteralKey(std::uint32_t seed, std::size_t position) noexcept {
  std::uint32_t x = seed + static_cast<std::uint32_t>(position) * 0x9E3779B9u;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return static_cast<std::uint16_t>(x);
}

/// A text enciphered at compile time. N counts the terminating null of the literal.
template <std::size_t N>
struct EncipheredText {
  consteval EncipheredText(const char16_t (&text)[N]) noexcept {  // NOLINT: implicit on purpose
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i + 1 < N; ++i)
      hash = (hash ^ text[i]) * 16777619u;
    seed = hash ^ static_cast<std::uint32_t>(N * 0x85EBCA6Bu);
    for (std::size_t i = 0; i + 1 < N; ++i) {
      units[i] = static_cast<char16_t>(text[i] ^ StoredLiteralKey(seed, i));
    }
  }

  static constexpr std::size_t size = N - 1;
  char16_t units[N - 1 > 0 ? N - 1 : 1]{};
  std::uint32_t seed = 0;
};

/// Deciphers `size` units enciphered with `seed`.
BRACKENMOOR_COMMON_API std::u16string DecipherStoredLiteral(const char16_t* units, std::size_t size,
                                                            std::uint32_t seed);

namespace literals {

/// The deciphered text of a stored literal; the same object on every call.
template <EncipheredText Cipher>
const std::u16string& operator""_stored() {
  static const std::u16string text = DecipherStoredLiteral(Cipher.units, Cipher.size, Cipher.seed);
  return text;
}

}  // namespace literals
}  // namespace brackenmoor::common::detail
