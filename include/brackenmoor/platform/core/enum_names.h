// EnumName and the functions that write an enumeration's value by a table of its names: the one
// way every enumeration of the platform prints.
//
//   enum class Shade { Light = 1, Dark = 2 };
//   constexpr EnumName<Shade> kShadeNames[] = {{Shade::Light, u"Light"}, {Shade::Dark, u"Dark"}};
//   EnumToString(Shade::Dark, kShadeNames);               // u"Dark"
//   EnumToString(static_cast<Shade>(5), kShadeNames);     // u"5"
//   FlagsToString(static_cast<Shade>(3), kShadeNames);    // u"Light, Dark"
//
// A table is a plain constant array beside the enumeration's ToString; a value is looked up by
// walking the table from its first entry.
#pragma once

#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {

/// One named value of the enumeration `Enum`.
template <class Enum>
requires std::is_enum_v<Enum>
struct EnumName {
  /// The value.
  Enum value;
  /// Its name.
  std::u16string_view name;
};

/// A table of names of `Enum`'s values; an array of EnumName converts to it.
template <class Enum>
using EnumNames = std::span<const EnumName<Enum>>;

/// Whether the values of `names` rise strictly from entry to entry, as FlagsToString needs (and
/// as keeps one name per value). Meant for a static_assert beside a table.
template <class Enum>
constexpr bool EnumNamesAreOrdered(std::type_identity_t<EnumNames<Enum>> names) noexcept {
  using Underlying = std::underlying_type_t<Enum>;
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (!(static_cast<Underlying>(names[i - 1].value) < static_cast<Underlying>(names[i].value)))
      return false;
  }
  return true;
}

/// The name of `value` in `names` (the first entry with that value); null where no entry has
/// it.
template <class Enum>
constexpr std::optional<std::u16string_view> FindEnumName(
    Enum value, std::type_identity_t<EnumNames<Enum>> names) noexcept {
  for (const EnumName<Enum>& entry : names) {
    if (entry.value == value)
      return entry.name;
  }
  return std::nullopt;
}

/// `value` as a decimal number ("5", "-1"), as an enumeration's value without a name is written.
template <class Enum>
requires std::is_enum_v<Enum> std::u16string EnumNumber(Enum value) {
  // The unary plus turns a character-sized underlying type into a number, not a character.
  return FromUtf8(std::to_string(+static_cast<std::underlying_type_t<Enum>>(value)));
}

/// The name of `value` in `names`; its number (EnumNumber) where no entry has it.
template <class Enum>
std::u16string EnumToString(Enum value, std::type_identity_t<EnumNames<Enum>> names) {
  if (const auto name = FindEnumName(value, names))
    return std::u16string(*name);
  return EnumNumber(value);
}

/// A value of a flag enumeration written by the names of `names`, whose values must rise from
/// entry to entry (EnumNamesAreOrdered): the name of the value where an entry has it; else,
/// going from the largest named value down, each non-zero value whose flags are all still left
/// is taken, and the names taken are written in the order of their values, joined by ", "; the
/// number (EnumNumber) where names cannot make the value up.
template <class Enum>
std::u16string FlagsToString(Enum value, std::type_identity_t<EnumNames<Enum>> names) {
  if (const auto name = FindEnumName(value, names))
    return std::u16string(*name);
  using Underlying = std::underlying_type_t<Enum>;
  auto left = static_cast<Underlying>(value);
  std::u16string text;
  for (auto entry = names.rbegin(); entry != names.rend() && left != 0; ++entry) {
    const auto named = static_cast<Underlying>(entry->value);
    if (named != 0 && (left & named) == named) {
      left = static_cast<Underlying>(left & ~named);
      text.insert(0,
                  text.empty() ? std::u16string(entry->name) : std::u16string(entry->name) + u", ");
    }
  }
  // A zero value without a name of its own also ends here, as its number.
  if (left != 0 || text.empty())
    return EnumNumber(value);
  return text;
}

/// An enumeration with a ToString of its own, found beside it (in its namespace), that gives a
/// text: every enumeration of the platform.
template <class Enum>
concept NamedEnum = std::is_enum_v<Enum> && requires(Enum value) {
  { ToString(value) } -> std::convertible_to<std::u16string_view>;
};

}  // namespace brackenmoor::platform
