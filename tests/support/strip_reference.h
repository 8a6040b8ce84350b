// The plain definition of stripping, unit by unit, for tests and fuzz targets to check the fast
// code against.
#pragma once

#include <string>
#include <string_view>

namespace brackenmoor::testing {

/// `value` without every unit that occurs in `characters`.
inline std::u16string StripReference(std::u16string_view value, std::u16string_view characters) {
  std::u16string result;
  for (char16_t c : value)
    if (characters.find(c) == std::u16string_view::npos)
      result += c;
  return result;
}

}  // namespace brackenmoor::testing
