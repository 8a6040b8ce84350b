// Text: UTF-16 strings that may be null, and their UTF-8 conversions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "brackenmoor/platform/export.h"

namespace brackenmoor::platform {

/// A text that may be null: null (std::nullopt) differs from the empty text. Characters are
/// UTF-16 code units.
using Text = std::optional<std::u16string>;

/// A read-only text parameter that may be null. Accepts a Text, a std::u16string, a literal or
/// std::nullopt without copying; it must not outlive what it views.
using TextView = std::optional<std::u16string_view>;

/// Converts UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
BRACKENMOOR_PLATFORM_API std::string ToUtf8(std::u16string_view text);

/// Converts UTF-8 to UTF-16. Each ill-formed sequence (including overlong forms, surrogates and
/// values above U+10FFFF) becomes one U+FFFD.
BRACKENMOOR_PLATFORM_API std::u16string FromUtf8(std::string_view text);

/// The text as a TextView: null stays null.
inline TextView View(const Text& text) noexcept {
  return text ? TextView(*text) : std::nullopt;
}

/// A copy of the viewed text as a Text: null stays null.
inline Text ToText(TextView text) {
  return text ? Text(std::in_place, *text) : std::nullopt;
}

}  // namespace brackenmoor::platform
