#include "brackenmoor/platform/globalization/culture_info.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/globalization/compare_info.h"
#include "platform/globalization/detail/locale_name.h"

namespace brackenmoor::platform {
namespace {

using detail::LocaleParts;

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

// The culture of the first of `variables` that is set and not empty, as the C library picks a
// locale category's setting; null when none is set or its value is not a locale name.
std::optional<CultureInfo> FromLocaleVariables(std::initializer_list<const char*> variables) {
  for (const char* variable : variables) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0')
      return FromEnvironment(value);
  }
  return std::nullopt;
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
  if (auto culture = FromLocaleVariables({"LC_ALL", "LC_MESSAGES", "LANG"}))
    cultures.push_back(std::move(*culture));
  return cultures;
}

// The culture that the program set in place of the environment's; null while the environment
// decides.
std::shared_ptr<const CultureInfo>& CurrentOverride() {
  static std::shared_ptr<const CultureInfo> culture;
  return culture;
}

}  // namespace

CultureInfo::CultureInfo(std::u16string_view name) : _name(name) {
  if (!IsLocaleName(name)) {
    throw ArgumentException(u"'" + _name + u"' is not a locale name.", u"name");
  }
}

bool CultureInfo::IsInvariant() const noexcept {
  const auto language = detail::SplitLocaleName(_name).language;
  return language.empty() || language == u"C" || language == u"POSIX";
}

std::vector<std::u16string> CultureInfo::GetFallbackNames() const {
  if (IsInvariant())
    return {};
  const LocaleParts parts = detail::SplitLocaleName(_name);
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

CultureInfo CultureInfo::CurrentCulture() {
  {
    std::lock_guard lock(OverrideMutex());
    if (const auto& culture = CurrentOverride())
      return *culture;
  }
  // The C library's order for the collation category; what it cannot use means "C".
  if (auto culture = FromLocaleVariables({"LC_ALL", "LC_COLLATE", "LANG"}))
    return std::move(*culture);
  return InvariantCulture();
}

void CultureInfo::SetCurrentCulture(CultureInfo culture) {
  auto shared = std::make_shared<const CultureInfo>(std::move(culture));
  std::lock_guard lock(OverrideMutex());
  CurrentOverride() = std::move(shared);
}

void CultureInfo::ResetCurrentCulture() {
  std::lock_guard lock(OverrideMutex());
  CurrentOverride().reset();
}

const platform::CompareInfo& CultureInfo::CompareInfo() const {
  return platform::CompareInfo::GetCompareInfo(*this);
}

}  // namespace brackenmoor::platform
