// std::formatter for the platform's texts, items and enumerations, where the standard library
// has `<format>` (__cpp_lib_format): std::format("{}", value) writes what operator<< writes, as
// UTF-8, with the width, fill and alignment of a std::string_view.
//
// The text type Text is a std::optional of a standard string, which std::formatter may not be
// specialised for: format View(text). This header is empty where the standard library has no
// `<format>`. Neither standard library that this library is built and tested with (GCC 12's,
// clang 14's libc++) provides `<format>`, so these specialisations are not compiled by its tests.
#pragma once

#include <version>

#if defined(__cpp_lib_format)

#include <concepts>
#include <format>
#include <memory>
#include <string>
#include <string_view>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform::detail {

// Writes UTF-8 as std::formatter<std::string_view> does, with the options it parsed.
struct Utf8Formatter : std::formatter<std::string_view, char> {
  template <class Context>
  auto Write(std::string_view utf8, Context& context) const {
    return std::formatter<std::string_view, char>::format(utf8, context);
  }
};

}  // namespace brackenmoor::platform::detail

/// A TextView as UTF-8; null writes the empty text.
template <>
struct std::formatter<brackenmoor::platform::TextView, char>
    : brackenmoor::platform::detail::Utf8Formatter {
  template <class Context>
  auto format(brackenmoor::platform::TextView text, Context& context) const {
    return Write(text ? brackenmoor::platform::ToUtf8(*text) : std::string(), context);
  }
};

/// An item (an ObjectRef or a std::shared_ptr to a class derived from Object) as the UTF-8 of
/// its ToString; null writes the empty text.
template <class T>
requires std::derived_from<T, brackenmoor::platform::Object>
struct std::formatter<std::shared_ptr<T>, char> : brackenmoor::platform::detail::Utf8Formatter {
  template <class Context>
  auto format(const std::shared_ptr<T>& object, Context& context) const {
    return Write(object ? brackenmoor::platform::ToUtf8(object->ToString()) : std::string(),
                 context);
  }
};

/// An enumeration of the platform as the UTF-8 of its ToString.
template <brackenmoor::platform::NamedEnum Enum>
struct std::formatter<Enum, char> : brackenmoor::platform::detail::Utf8Formatter {
  template <class Context>
  auto format(Enum value, Context& context) const {
    return Write(brackenmoor::platform::ToUtf8(std::u16string_view(ToString(value))), context);
  }
};

#endif  // __cpp_lib_format
