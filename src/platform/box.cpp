/*
 * Implements comparison, hashing and text for values boxed as objects, and the errors raised when
 * unboxing fails. One template covers the supported types, with branches chosen at compile time
 * where double, bool, characters or strings need their own treatment. Equality and hashing are
 * written as a pair: values that compare equal must hash alike.
 */
#include "brackenmoor/platform/box.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "brackenmoor/platform/type.h"

namespace brackenmoor::platform {
namespace {

// Copies each byte to one UTF-16 unit, which is right for ASCII only.
std::u16string Widen(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// The shortest text that reads back as `value`, written the platform's way: plain digits for
// exponents from -4 to 14, otherwise "d.dddE+xx" with at least two exponent digits.
std::u16string FormatDouble(double value) {
  if (std::isnan(value))
    return u"NaN";
  if (std::isinf(value))
    return value > 0 ? u"Infinity" : u"-Infinity";
  if (value == 0)
    return std::signbit(value) ? u"-0" : u"0";
  char buffer[64];
  // Scientific form without a precision gives the shortest digits that round-trip, with one digit
  // before the point. 1234.5 becomes "1.2345e+03": digits "12345", exponent 3.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const auto e = text.find('e');
  const int exponent = std::stoi(std::string(text.substr(e + 1)));
  std::string_view mantissa = text.substr(0, e);
  const bool negative = mantissa.front() == '-';
  if (negative)
    mantissa.remove_prefix(1);
  std::string digits;
  for (char c : mantissa) {
    if (c != '.')
      digits += c;
  }
  std::string out = negative ? "-" : "";
  if (exponent > -5 && exponent < 15) {
    if (exponent < 0) {
      out += "0.";
      // For 0.00012 the exponent is -4 and the digits are "12", so three zeros go between them and
      // the point.
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
      out += digits;
      // Pads whole numbers: 1500 has digits "15" and exponent 3, so two zeros follow.
      out.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
      out += digits.substr(0, static_cast<std::size_t>(exponent) + 1);
      out += '.';
      out += digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // Pads the exponent to two digits, so 1.5e-7 reads "1.5E-07".
    if (magnitude < 10)
      out += '0';
    out += std::to_string(magnitude);
  }
  return Widen(out);
}

}  // namespace

template <BoxedValueType T>
bool Boxed<T>::Equals(const Object& other) const {
  // Only a box of the very same type can match: a 32-bit 5 does not equal a 64-bit 5.
  const auto* that = dynamic_cast<const Boxed*>(&other);
  if (that == nullptr)
    return false;
  if constexpr (std::is_same_v<T, double>) {
    // NaN counts as equal to NaN, unlike with ==, so that a boxed NaN equals itself.
    return _value == that->_value || (std::isnan(_value) && std::isnan(that->_value));
  } else {
    return _value == that->_value;
  }
}

template <BoxedValueType T>
std::size_t Boxed<T>::GetHashCode() const {
  if constexpr (std::is_same_v<T, double>) {
    if (std::isnan(_value))
      return 0x7FF8;
    // 0.0 and -0.0 compare equal, so both are hashed as 0.0. NaNs share one fixed hash for the
    // same reason.
    return std::hash<double>{}(_value == 0 ? 0.0 : _value);
  } else {
    return std::hash<T>{}(_value);
  }
}

template <BoxedValueType T>
std::u16string Boxed<T>::ToString() const {
  if constexpr (std::is_same_v<T, bool>) {
    return _value ? u"True" : u"False";
  } else if constexpr (std::is_same_v<T, char16_t>) {
    return std::u16string(1, _value);
  } else if constexpr (std::is_same_v<T, std::u16string>) {
    return _value;
  } else if constexpr (std::is_same_v<T, double>) {
    return FormatDouble(_value);
  } else {
    // The longest 64-bit values take 20 characters, sign included.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, _value);
    return Widen(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  }
}

// The member templates are defined in this file, so each supported type is instantiated here.
template class Boxed<bool>;
template class Boxed<char16_t>;
template class Boxed<std::int8_t>;
template class Boxed<std::uint8_t>;
template class Boxed<std::int16_t>;
template class Boxed<std::uint16_t>;
template class Boxed<std::int32_t>;
template class Boxed<std::uint32_t>;
template class Boxed<std::int64_t>;
template class Boxed<std::uint64_t>;
template class Boxed<double>;
template class Boxed<std::u16string>;

namespace detail {

void ThrowUnboxError(const Object* value, const std::type_info& target) {
  // Looked up first because both messages name the target type.
  const std::u16string targetName = Type::Of(target).FullName();
  if (value == nullptr) {
    throw InvalidCastException(u"Cannot unbox a null item as '" + targetName + u"'.");
  }
  throw InvalidCastException(u"Unable to cast an item of type '" + value->GetType().FullName() +
                             u"' to type '" + targetName + u"'.");
}

}  // namespace detail
}  // namespace brackenmoor::platform
