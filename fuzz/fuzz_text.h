// Turns fuzz input into UTF-16 text: mostly units from an alphabet the target cares about,
// now and then any 16-bit unit at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_text {

/// A byte below 0xF0 picks a unit of `alphabet`; any other byte takes the next two bytes as a
/// raw unit.
inline std::u16string Units(const std::uint8_t* data, std::size_t size,
                            std::u16string_view alphabet) {
  std::u16string text;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] < 0xF0 || i + 2 >= size) {
      text += alphabet[data[i] % alphabet.size()];
    } else {
      text += static_cast<char16_t>(data[i + 1] | data[i + 2] << 8);
      i += 2;
    }
  }
  return text;
}

}  // namespace fuzz_text
