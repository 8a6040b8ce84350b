// Text: UTF-16 strings that may be null, and their UTF-8 conversions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "brackenmoor/platform/core/export.h"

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

/// Whether `c` is white space as Unicode counts it (White_Space): U+0009 to U+000D, U+0020,
/// U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000. This is
/// the set that TrimWhiteSpace removes.
BRACKENMOOR_PLATFORM_API bool IsWhiteSpace(char16_t c) noexcept;

/// Whether `c` is white space around a number text: U+0009 to U+000D and U+0020.
constexpr bool IsNumberWhiteSpace(char16_t c) noexcept {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

/// `text` without the IsWhiteSpace characters at its start and its end; empty when it holds
/// nothing else. The result views `text`.
BRACKENMOOR_PLATFORM_API std::u16string_view TrimWhiteSpace(std::u16string_view text) noexcept;

/// The text as a TextView: null stays null.
inline TextView View(const Text& text) noexcept {
  return text ? TextView(*text) : std::nullopt;
}

/// A copy of the viewed text as a Text: null stays null.
inline Text ToText(TextView text) {
  return text ? Text(std::in_place, *text) : std::nullopt;
}

}  // namespace brackenmoor::platform
