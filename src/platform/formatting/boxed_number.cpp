// The boxed numbers' text forms and parsing, which are number formatting's.
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/formatting/number_format.h"

namespace brackenmoor::platform::detail {

// The cast is unchecked: it relies on a FormattableNumber<T> being the base part of a Boxed<T>,
// which holds the value.
template <class T>
std::u16string FormattableNumber<T>::ToString(std::u16string_view format) const {
  return FormatNumber(static_cast<const Boxed<T>&>(*this).Value(), format);
}

template <class T>
T FormattableNumber<T>::Parse(std::u16string_view text, NumberStyles style) {
  return ParseNumber<T>(text, style);
}

// The template bodies are in this source file, so other sources link to these instantiations. A
// further number type needs a line here and its own in number_format.cpp.
template class FormattableNumber<std::int8_t>;
template class FormattableNumber<std::uint8_t>;
template class FormattableNumber<std::int16_t>;
template class FormattableNumber<std::uint16_t>;
template class FormattableNumber<std::int32_t>;
template class FormattableNumber<std::uint32_t>;
template class FormattableNumber<std::int64_t>;
template class FormattableNumber<std::uint64_t>;
template class FormattableNumber<double>;

}  // namespace brackenmoor::platform::detail
