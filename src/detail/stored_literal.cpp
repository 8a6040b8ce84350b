/*
 * Restores enciphered text by XOR with a regenerated key stream.
 */
#include "detail/stored_literal.h"

namespace brackenmoor::common::detail {

std::u16string DecipherStoredLiteral(const char16_t* units, std::size_t size, std::uint32_t seed) {
  std::u16string text(size, u'\0');
  for (std::size_t i = 0; i < size; ++i) {
    // XOR cancels out only under the seed and index used to encipher.
    text[i] = static_cast<char16_t>(units[i] ^ StoredLiteralKey(seed, i));
  }
  return text;
}

}  // namespace brackenmoor::common::detail
