/*
 * Writes a BindingFlags value as text: the names of its set flags joined by commas, "Default" for
 * zero, or the plain number as soon as one bit has no name.
 */
#include "brackenmoor/platform/reflection/binding_flags.h"

#include <array>
#include <string_view>
#include <utility>

namespace brackenmoor::platform {

std::u16string ToString(BindingFlags flags) {
  // The order here fixes the order of the output, however the caller combined the flags.
  static constexpr std::array<std::pair<BindingFlags, std::u16string_view>, 13> kNames{{
      {BindingFlags::IgnoreCase, u"IgnoreCase"},
      {BindingFlags::DeclaredOnly, u"DeclaredOnly"},
      {BindingFlags::Instance, u"Instance"},
      {BindingFlags::Static, u"Static"},
      {BindingFlags::Public, u"Public"},
      {BindingFlags::NonPublic, u"NonPublic"},
      {BindingFlags::FlattenHierarchy, u"FlattenHierarchy"},
      {BindingFlags::InvokeMethod, u"InvokeMethod"},
      {BindingFlags::CreateInstance, u"CreateInstance"},
      {BindingFlags::GetField, u"GetField"},
      {BindingFlags::SetField, u"SetField"},
      {BindingFlags::GetProperty, u"GetProperty"},
      {BindingFlags::SetProperty, u"SetProperty"},
  }};
  const auto value = static_cast<std::int32_t>(flags);
  if (value == 0)
    return u"Default";
  // Collects the bits that got a name: Public | Instance (0x10 | 0x4) ends with 0x14 here and
  // "Instance, Public" in the text.
  std::int32_t named = 0;
  std::u16string text;
  for (const auto& [flag, name] : kNames) {
    if (HasFlag(flags, flag)) {
      named |= static_cast<std::int32_t>(flag);
      if (!text.empty())
        text += u", ";
      text += name;
    }
  }
  // One unnamed bit discards the names already gathered, and the whole value is written in signed
  // decimal.
  if (named != value) {
    // Bits that name no flag: the number, as the platform writes such a value.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  }
  return text;
}

}  // namespace brackenmoor::platform
