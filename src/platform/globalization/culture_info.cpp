#include "brackenmoor/platform/globalization/culture_info.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "brackenmoor/platform/core/exceptions.h"

namespace brackenmoor::platform {
namespace {

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// A locale name never holds a path separator or starts with a dot, so it is safe as a folder
// name beside the others.
bool IsLocaleName(std::u16string_view name) {
  if (name.empty())
    return true;
  if (!IsAsciiLetter(name.front()))
    return false;
  for (const char16_t c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) &&
        std::u16string_view(u"_.@+=,-").find(c) == std::u16string_view::npos) {
      return false;
    }
  }
  return true;
}

// The parts of "language_territory.codeset@modifier"; each but the language may be empty.
struct LocaleParts {
  std::u16string_view language, territory, codeset, modifier;
};

LocaleParts Split(std::u16string_view name) {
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

// The codeset as gettext normalises it: letters lowered, digits kept, the rest dropped; "iso"
// before a codeset of digits alone ("UTF-8" -> "utf8", "8859-1" -> "iso88591").
std::u16string NormalizeCodeset(std::u16string_view codeset) {
  std::u16string normal;
  bool onlyDigits = true;
  for (const char16_t c : codeset) {
    if (IsAsciiLetter(c)) {
      normal += static_cast<char16_t>(c | 0x20);
      onlyDigits = false;
    } else if (IsAsciiDigit(c)) {
      normal += c;
    }
  }
  return onlyDigits && !normal.empty() ? u"iso" + normal : normal;
}

std::mutex& OverrideMutex() {
  static std::mutex mutex;
  return mutex;
}

// The cultures the program set; null while the environment decides.
std::shared_ptr<const std::vector<CultureInfo>>& Override() {
  static std::shared_ptr<const std::vector<CultureInfo>> cultures;
  return cultures;
}

std::optional<CultureInfo> FromEnvironment(std::string_view name) {
  const std::u16string wide(name.begin(), name.end());
  if (name.empty() || !IsLocaleName(wide))
    return std::nullopt;
  return CultureInfo(wide);
}

std::vector<CultureInfo> EnvironmentCultures() {
  std::vector<CultureInfo> cultures;
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      if (auto culture = FromEnvironment(rest.substr(0, colon)))
        cultures.push_back(std::move(*culture));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (!cultures.empty())
      return cultures;
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      if (auto culture = FromEnvironment(value))
        cultures.push_back(std::move(*culture));
      break;
    }
  }
  return cultures;
}

}  // namespace

CultureInfo::CultureInfo(std::u16string_view name) : _name(name) {
  if (!IsLocaleName(name)) {
    throw ArgumentException(u"'" + _name + u"' is not a locale name.", u"name");
  }
}

bool CultureInfo::IsInvariant() const noexcept {
  const auto language = Split(_name).language;
  return language.empty() || language == u"C" || language == u"POSIX";
}

std::vector<std::u16string> CultureInfo::GetFallbackNames() const {
  if (IsInvariant())
    return {};
  const LocaleParts parts = Split(_name);
  const std::u16string normalCodeset = NormalizeCodeset(parts.codeset);
  // Every combination of the optional parts, the most specific first, as gettext tries them:
  // the modifier weighs most, then the territory, then the codeset as given, then normalised.
  enum : unsigned { kNormalCodeset = 1, kCodeset = 2, kTerritory = 4, kModifier = 8 };
  unsigned present = 0;
  if (!parts.modifier.empty())
    present |= kModifier;
  if (!parts.territory.empty())
    present |= kTerritory;
  if (!parts.codeset.empty())
    present |= kCodeset;
  if (!normalCodeset.empty() && normalCodeset != parts.codeset)
    present |= kNormalCodeset;
  std::vector<std::u16string> names;
  for (unsigned mask = present + 1; mask-- > 0;) {
    if ((mask & ~present) != 0 || ((mask & kCodeset) && (mask & kNormalCodeset)))
      continue;
    std::u16string name(parts.language);
    if (mask & kTerritory)
      name.append(u"_").append(parts.territory);
    if (mask & kCodeset)
      name.append(u".").append(parts.codeset);
    if (mask & kNormalCodeset)
      name.append(u".").append(normalCodeset);
    if (mask & kModifier)
      name.append(u"@").append(parts.modifier);
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<CultureInfo> CultureInfo::CurrentUICultures() {
  {
    std::lock_guard lock(OverrideMutex());
    if (const auto& cultures = Override())
      return *cultures;
  }
  return EnvironmentCultures();
}

void CultureInfo::SetCurrentUICultures(std::vector<CultureInfo> cultures) {
  auto shared = std::make_shared<const std::vector<CultureInfo>>(std::move(cultures));
  std::lock_guard lock(OverrideMutex());
  Override() = std::move(shared);
}

void CultureInfo::ResetCurrentUICultures() {
  std::lock_guard lock(OverrideMutex());
  Override().reset();
}

}  // namespace brackenmoor::platform
