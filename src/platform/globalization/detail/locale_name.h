// The parts of a locale name, shared by the cultures and their collations.
#pragma once

#include <string_view>

namespace brackenmoor::platform::detail {

// The parts of "language_territory.codeset@modifier"; each but the language may be empty.
struct LocaleParts {
  std::u16string_view language, territory, codeset, modifier;
};

inline LocaleParts SplitLocaleName(std::u16string_view name) {
  LocaleParts parts;
  if (const auto at = name.find(u'@'); at != std::u16string_view::npos) {
    parts.modifier = name.substr(at + 1);
    name = name.substr(0, at);
  }
  if (const auto dot = name.find(u'.'); dot != std::u16string_view::npos) {
    parts.codeset = name.substr(dot + 1);
    name = name.substr(0, dot);
  }
  if (const auto underscore = name.find(u'_'); underscore != std::u16string_view::npos) {
    parts.territory = name.substr(underscore + 1);
    name = name.substr(0, underscore);
  }
  parts.language = name;
  return parts;
}

}  // namespace brackenmoor::platform::detail
