// How the C++ value of a registered property travels boxed, for each kind of value.
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform::detail {

/// How a C++ property value of type V travels boxed.
template <class V>
struct PropertyValue;

template <Boxable V>
struct PropertyValue<V> {
  using BoxedType = Boxed<typename BoxAs<V>::Type>;
  static constexpr bool kMayBeNull = false;
  static ObjectRef ToObject(const V& value) { return Box(value); }
  static V FromObject(const ObjectRef& value) {
    return static_cast<V>(static_cast<const BoxedType&>(*value).Value());
  }
  // As boxed values compare: NaN equals NaN.
  static bool Same(const V& a, const V& b) {
    if constexpr (std::is_floating_point_v<V>) {
      return a == b || (std::isnan(a) && std::isnan(b));
    } else {
      return a == b;
    }
  }
};

template <>
struct PropertyValue<std::u16string> {
  using BoxedType = String;
  static constexpr bool kMayBeNull = false;
  static ObjectRef ToObject(const std::u16string& value) { return Box(value); }
  static std::u16string FromObject(const ObjectRef& value) {
    return static_cast<const String&>(*value).Value();
  }
  static bool Same(const std::u16string& a, const std::u16string& b) { return a == b; }
};

template <>
struct PropertyValue<Text> {
  using BoxedType = String;
  static constexpr bool kMayBeNull = true;
  static ObjectRef ToObject(const Text& value) { return Box(value); }
  static Text FromObject(const ObjectRef& value) {
    return value ? Text(static_cast<const String&>(*value).Value()) : std::nullopt;
  }
  static bool Same(const Text& a, const Text& b) { return a == b; }
};

template <class U>
requires std::derived_from<U, Object>
struct PropertyValue<std::shared_ptr<U>> {
  using BoxedType = U;
  static constexpr bool kMayBeNull = true;
  static ObjectRef ToObject(const std::shared_ptr<U>& value) {
    return std::const_pointer_cast<Object>(std::static_pointer_cast<const Object>(value));
  }
  static std::shared_ptr<U> FromObject(const ObjectRef& value) {
    return std::dynamic_pointer_cast<U>(value);
  }
  // Objects compare with their own Equals.
  static bool Same(const std::shared_ptr<U>& a, const std::shared_ptr<U>& b) {
    return platform::Equals(a.get(), b.get());
  }
};

template <class V>
concept PropertyValueType = requires {
  typename PropertyValue<V>::BoxedType;
};

// Number defaults travel as long double, which holds every 64-bit integer and every double
// exactly.
static_assert(std::numeric_limits<long double>::digits >= 64 &&
              std::numeric_limits<long double>::max_exponent >=
                  std::numeric_limits<double>::max_exponent);

/// Whether the number type V holds `number`: an integer type holds the whole numbers of its
/// range; a floating-point type every number no larger in magnitude than its largest (rounded
/// to its precision), the infinities and NaN.
template <class V>
requires std::is_arithmetic_v<V>
bool HoldsNumber(long double number) noexcept {
  using Limits = std::numeric_limits<V>;
  if constexpr (std::is_integral_v<V>) {
    // The bounds are exact as long doubles; NaN fails both comparisons.
    return number >= static_cast<long double>(Limits::lowest()) &&
           number <= static_cast<long double>(Limits::max()) && std::trunc(number) == number;
  } else {
    return !std::isfinite(number) || std::fabs(number) <= static_cast<long double>(Limits::max());
  }
}

/// How a message names the number type V, such as "an unsigned 8-bit integer".
template <class V>
requires std::is_arithmetic_v<V>
constexpr std::u16string_view NumberTypeName() noexcept {
  if constexpr (std::is_floating_point_v<V>) {
    return sizeof(V) == 4 ? u"a 32-bit floating-point number" : u"a 64-bit floating-point number";
  } else if constexpr (std::is_signed_v<V>) {
    constexpr std::u16string_view names[] = {u"a signed 8-bit integer", u"a signed 16-bit integer",
                                             u"a signed 32-bit integer",
                                             u"a signed 64-bit integer"};
    return names[std::bit_width(sizeof(V)) - 1];
  } else {
    constexpr std::u16string_view names[] = {
        u"an unsigned 8-bit integer", u"an unsigned 16-bit integer", u"an unsigned 32-bit integer",
        u"an unsigned 64-bit integer"};
    return names[std::bit_width(sizeof(V)) - 1];
  }
}

}  // namespace brackenmoor::platform::detail
