#include "brackenmoor/platform/core/number_styles.h"

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enum_names.h"

namespace brackenmoor::platform {
namespace {

using S = NumberStyles;

// Every named value, the composite styles among them.
constexpr EnumName<NumberStyles> kNames[] = {
    {S::None, u"None"},
    {S::AllowLeadingWhite, u"AllowLeadingWhite"},
    {S::AllowTrailingWhite, u"AllowTrailingWhite"},
    {S::AllowLeadingSign, u"AllowLeadingSign"},
    {S::Integer, u"Integer"},
    {S::AllowTrailingSign, u"AllowTrailingSign"},
    {S::AllowParentheses, u"AllowParentheses"},
    {S::AllowDecimalPoint, u"AllowDecimalPoint"},
    {S::AllowThousands, u"AllowThousands"},
    {S::Number, u"Number"},
    {S::AllowExponent, u"AllowExponent"},
    {S::Float, u"Float"},
    {S::AllowCurrencySymbol, u"AllowCurrencySymbol"},
    {S::Currency, u"Currency"},
    {S::Any, u"Any"},
    {S::AllowHexSpecifier, u"AllowHexSpecifier"},
    {S::HexNumber, u"HexNumber"},
};
static_assert(EnumNamesAreOrdered<NumberStyles>(kNames));

}  // namespace

std::u16string ToString(NumberStyles style) {
  return FlagsToString(style, kNames);
}

// The box of a value, instantiated here so that its class is registered with this module.
template class Boxed<NumberStyles>;

}  // namespace brackenmoor::platform
