#include "brackenmoor/platform/core/number_styles.h"

#include <array>
#include <string_view>
#include <utility>

#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {
namespace {

// Every named value, in the order of the values.
constexpr std::array<std::pair<std::int32_t, std::u16string_view>, 17> kNames{{
    {0, u"None"},
    {1, u"AllowLeadingWhite"},
    {2, u"AllowTrailingWhite"},
    {4, u"AllowLeadingSign"},
    {7, u"Integer"},
    {8, u"AllowTrailingSign"},
    {16, u"AllowParentheses"},
    {32, u"AllowDecimalPoint"},
    {64, u"AllowThousands"},
    {111, u"Number"},
    {128, u"AllowExponent"},
    {167, u"Float"},
    {256, u"AllowCurrencySymbol"},
    {383, u"Currency"},
    {511, u"Any"},
    {512, u"AllowHexSpecifier"},
    {515, u"HexNumber"},
}};

}  // namespace

std::u16string ToString(NumberStyles style) {
  const auto value = static_cast<std::int32_t>(style);
  for (const auto& [named, name] : kNames) {
    if (named == value)
      return std::u16string(name);
  }
  // From the largest named value down, each whose flags are all still left is taken; the
  // names are written smallest first.
  std::int32_t left = value;
  std::u16string text;
  for (auto entry = kNames.rbegin(); entry != kNames.rend() && left != 0; ++entry) {
    const auto [named, name] = *entry;
    if (named != 0 && (left & named) == named) {
      left &= ~named;
      text.insert(0, text.empty() ? std::u16string(name) : std::u16string(name) + u", ");
    }
  }
  if (left != 0 || value == 0)
    return FromUtf8(std::to_string(value));
  return text;
}

}  // namespace brackenmoor::platform
