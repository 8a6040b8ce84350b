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
#include <utility>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/boxing.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/core/value_sink.h"

namespace brackenmoor::platform::detail {

/// The type of the values of V: V itself, or the value type of a std::optional.
template <class V>
struct OptionalValue {
  using Type = V;
};
template <class V>
struct OptionalValue<std::optional<V>> {
  using Type = V;
};

/// Whether two values of V are the same value, as their boxes compare: by ==, NaN equal to NaN,
/// two empty optionals equal; for a type without == (one of the user's own), by the boxes'
/// Equals.
template <class V>
bool SameValue(const V& a, const V& b) {
  if constexpr (std::is_floating_point_v<V>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else if constexpr (!std::is_same_v<typename OptionalValue<V>::Type, V>) {
    return a.has_value() == b.has_value() && (!a || SameValue(*a, *b));
  } else if constexpr (std::equality_comparable<V>) {
    return a == b;
  } else {
    return platform::Equals(Boxing<V>::ToItem(a), Boxing<V>::ToItem(b));
  }
}

/// Gives `sink` the value `value` of the value type V by its kind, as ValueSink::Take gives the
/// box that Boxing<V> makes of it: without a box for the kinds that the sink takes as they are
/// (a UTF-8 text converted as Box converts it), boxed for the others.
template <BoxingDefined V>
void SendValue(const V& value, ValueSink& sink) {
  if constexpr (!std::is_same_v<typename OptionalValue<V>::Type, V>) {
    if (!value)
      sink.Null();
    else
      SendValue(*value, sink);
  } else if constexpr (std::is_same_v<V, std::u16string>) {
    sink.Value(std::u16string_view(value));
  } else if constexpr (std::is_same_v<V, std::string>) {
    const std::u16string text = FromUtf8Strict(value);
    sink.Value(std::u16string_view(text));
  } else if constexpr (Boxable<V> && BoxedValueType<typename BoxAs<V>::Type>) {
    sink.Value(static_cast<typename BoxAs<V>::Type>(value));
  } else {
    sink.Take(Boxing<V>::ToItem(value));  // an enumeration, a type of the user's own
  }
}

/// How a C++ property value of type V travels boxed: a value type through Boxing<V>, the one
/// mapping of value types to boxes; an object reference (std::shared_ptr of a class derived from
/// Object) as the object itself.
template <class V>
struct PropertyValue;

template <BoxingDefined V>
struct PropertyValue<V> {
  using BoxedType = typename Boxing<V>::BoxType;
  static constexpr bool kMayBeNull = BoxingMayBeNull<V>;
  // Taken by value and moved on, so that a value read from a getter is boxed without a copy.
  static ObjectRef ToObject(V value) { return Boxing<V>::ToItem(std::move(value)); }
  // The value has been checked: null only where null is a value of V, else a BoxedType.
  static V FromObject(const ObjectRef& value) { return FromItem<V>(value.get()); }
  static bool Same(const V& a, const V& b) { return SameValue(a, b); }
  // Gives the value to `sink` by its kind (SendValue).
  static void Send(const V& value, ValueSink& sink) { SendValue(value, sink); }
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
  static void Send(const std::shared_ptr<U>& value, ValueSink& sink) {
    sink.Take(ToObject(value));  // an object may be a box
  }
};

/// A C++ type that a property's value may have: a value type that Boxing knows (std::optional
/// of one included), or std::shared_ptr of a class derived from Object.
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
