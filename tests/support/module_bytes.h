// Reading a built module's bytes, for tests that a text is not stored in the clear.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::testing {

/// The bytes of the file at `path`; empty when it cannot be read.
inline std::string ReadModule(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

/// Whether `bytes` hold `text` in UTF-8 or in UTF-16 (little-endian).
inline bool ModuleHolds(const std::string& bytes, std::u16string_view text) {
  const auto holds = [&bytes](const std::string& needle) {
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
  };
  std::string utf16;
  for (char16_t unit : text) {
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
  }
  return holds(platform::ToUtf8(text)) || holds(utf16);
}

}  // namespace brackenmoor::testing
