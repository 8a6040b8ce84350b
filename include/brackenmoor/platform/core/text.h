// Text: UTF-16 strings that may be null, the TextView parameter that also takes UTF-8, and the
// UTF-8 conversions.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// A text that may be null: null (std::nullopt) differs from the empty text. Characters are
/// UTF-16 code units.
using Text = std::optional<std::u16string>;

/// Converts UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
BRACKENMOOR_PLATFORM_API std::string ToUtf8(std::u16string_view text);

/// Converts UTF-8 to UTF-16, leniently: each ill-formed sequence (a byte that cannot start or
/// continue a sequence, a truncated sequence, an overlong form, a surrogate, a value above
/// U+10FFFF) becomes one U+FFFD, and nothing is raised. For texts read from outside, where a
/// replacement character is better than an error; FromUtf8Strict refuses them instead.
BRACKENMOOR_PLATFORM_API std::u16string FromUtf8(std::string_view text);

/// Converts UTF-8 to UTF-16, strictly: raises ArgumentException, whose message names the
/// offset of the first byte at fault, for any ill-formed sequence that FromUtf8 would replace.
/// A NUL byte is a character like any other.
BRACKENMOOR_PLATFORM_API std::u16string FromUtf8Strict(std::string_view text);

namespace detail {
// The UTF-16 form of a UTF-8 argument of TextView. TextView's UTF-8 constructors take one as a
// defaulted argument, so that it is a temporary of the full-expression that makes the view (the
// statement of the call it is passed to), and the view points into it.
struct Utf16Conversion {
  std::u16string text;

  std::u16string_view Convert(std::string_view utf8) {
    text = FromUtf8Strict(utf8);
    return text;
  }
};
}  // namespace detail

/// A read-only text parameter that may be null: a std::optional<std::u16string_view> that is
/// also made from UTF-8.
///
/// A Text, a std::u16string, a std::u16string_view, a UTF-16 literal or pointer, std::nullopt
/// or nullptr give a view without copying (it must not outlive what it views); a null pointer
/// gives null. UTF-8 (`const char*`, `std::string_view`, `std::string`, `const char8_t*`,
/// `std::u8string_view`, `std::u8string`, so narrow and u8 literals) is converted once, as
/// FromUtf8Strict does: ill-formed UTF-8 raises ArgumentException, never a silent U+FFFD. A
/// `const char*` or `const char8_t*` ends at its first NUL and a null one gives null; a view or
/// string keeps every byte, NUL included. The constructors are implicit on purpose: a
/// parameter of this type takes any of these as it is.
///
/// The converted text lives until the end of the full-expression that makes the view, which is
/// the whole call when the view is made for a parameter: pass UTF-8 straight to the function,
/// and do not keep a TextView made from UTF-8 in a variable (`TextView v = "abc";` dangles at
/// the semicolon). It writes itself to a std::ostream as UTF-8 (operator<< below) and to
/// std::format where the standard library has it (formatters.h).
class TextView : public std::optional<std::u16string_view> {
  using Base = std::optional<std::u16string_view>;

 public:
  using Base::Base;

  /// Null.
  constexpr TextView() noexcept = default;
  /// The view held by `view`, or null.
  constexpr TextView(Base view) noexcept : Base(view) {}
  /// Null.
  constexpr TextView(std::nullptr_t) noexcept {}
  /// The NUL-terminated `text`; null for a null pointer.
  constexpr TextView(const char16_t* text) noexcept
      : Base(text ? Base(std::u16string_view(text)) : Base()) {}

  /// The NUL-terminated UTF-8 `utf8`, converted; null for a null pointer. Raises
  /// ArgumentException for ill-formed UTF-8.
  TextView(const char* utf8, detail::Utf16Conversion&& conversion = {})
      : Base(utf8 ? Base(conversion.Convert(utf8)) : Base()) {}
  /// The UTF-8 `utf8`, converted. Raises ArgumentException for ill-formed UTF-8.
  TextView(std::string_view utf8, detail::Utf16Conversion&& conversion = {})
      : Base(conversion.Convert(utf8)) {}
  /// The UTF-8 `utf8`, converted. Raises ArgumentException for ill-formed UTF-8.
  TextView(const std::string& utf8, detail::Utf16Conversion&& conversion = {})
      : Base(conversion.Convert(utf8)) {}
  /// The NUL-terminated UTF-8 `utf8`, converted; null for a null pointer. Raises
  /// ArgumentException for ill-formed UTF-8.
  TextView(const char8_t* utf8, detail::Utf16Conversion&& conversion = {})
      : Base(utf8 ? Base(conversion.Convert(AsChars(std::u8string_view(utf8)))) : Base()) {}
  /// The UTF-8 `utf8`, converted. Raises ArgumentException for ill-formed UTF-8.
  TextView(std::u8string_view utf8, detail::Utf16Conversion&& conversion = {})
      : Base(conversion.Convert(AsChars(utf8))) {}
  /// The UTF-8 `utf8`, converted. Raises ArgumentException for ill-formed UTF-8.
  TextView(const std::u8string& utf8, detail::Utf16Conversion&& conversion = {})
      : Base(conversion.Convert(AsChars(utf8))) {}

 private:
  static std::string_view AsChars(std::u8string_view utf8) noexcept {
    return {reinterpret_cast<const char*>(utf8.data()), utf8.size()};
  }
};

/// A Text or a TextView as UTF-8 (see ToUtf8(std::u16string_view)); null gives an empty
/// optional.
template <class T>
requires std::is_same_v<T, Text> || std::is_same_v<T, TextView> std::optional<std::string> ToUtf8(
    const T& text) {
  return text ? std::optional<std::string>(ToUtf8(*text)) : std::nullopt;
}

/// Writes `text` as UTF-8 (lone surrogates as U+FFFD); null writes nothing, as composite
/// formatting writes a null argument. Found by argument-dependent lookup for a TextView; a Text,
/// a std::u16string or a std::u16string_view is written by it too where it is in scope (in this
/// namespace, or after `using brackenmoor::platform::operator<<;`), since the standard library
/// has no namespace of this library to look in for those.
BRACKENMOOR_PLATFORM_API std::ostream& operator<<(std::ostream& out, TextView text);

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
