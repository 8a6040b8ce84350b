// Boxing: values (bool, integers, double, characters, texts, the enumerations that have names)
// as items that compare and hash by value.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "brackenmoor/platform/core/detail/type_description.h"
#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/formattable.h"
#include "brackenmoor/platform/core/number_styles.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {

/// The value types that can be boxed.
template <class T>
concept BoxedValueType = std::is_same_v<T, bool> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t> ||
    std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint16_t> ||
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t> ||
    std::is_same_v<T, double> || std::is_same_v<T, std::u16string>;

namespace detail {

// The style that Parse reads with when none is named, as on the platform.
template <NumberType T>
inline constexpr NumberStyles kDefaultNumberStyles =
    std::is_same_v<T, double> ? NumberStyles::Float | NumberStyles::AllowThousands
                              : NumberStyles::Integer;

// What a box of a text, a character or a bool adds to Object: nothing.
class NotFormattable {
 protected:
  struct Tag {};
  // Only there so that Boxed can name its base's ToString for every value type.
  void ToString(Tag) const = delete;
};

// What a box of a number adds to Object: the format-aware text of IFormattable, and Parse.
// Defined by the number formatting (formatting/boxed_number.cpp): one of the two places where a
// room above completes a class of core (the other is Type's property listings, reflection's);
// tests/layering/check_layering.cmake lists both.
template <class T>
class BRACKENMOOR_PLATFORM_API FormattableNumber : public IFormattable {
 public:
  /// The value as text under the numeric `format` (see FormatNumber); an empty `format` gives
  /// the same text as ToString(). Raises FormatException for a format that is not valid.
  std::u16string ToString(std::u16string_view format) const final;

  /// Reads `text` as a number under `style` (by default Integer for integers, Float and
  /// AllowThousands for double); see ParseNumber. Gives back the value. Raises FormatException,
  /// OverflowException or ArgumentException as ParseNumber does.
  static T Parse(std::u16string_view text, NumberStyles style = kDefaultNumberStyles<T>);
};

template <class T>
using BoxedBase = std::conditional_t<NumberType<T>, FormattableNumber<T>, NotFormattable>;

}  // namespace detail

/// What a Boxed holds: a BoxedValueType, or an enumeration with names (NamedEnum), whose box is
/// the specialisation below.
template <class T>
concept BoxedValueOrEnum = BoxedValueType<T> || NamedEnum<T>;

/// A boxed value. Two boxes are equal when they box the same value type and equal values (for
/// double, NaN equals NaN and 0 equals -0); the hash follows the value. A boxed number is also
/// IFormattable, ToString(format), and reads texts with the static Parse(text, style).
template <BoxedValueOrEnum T>
class BRACKENMOOR_PLATFORM_API Boxed final : public Object, public detail::BoxedBase<T> {
 public:
  using detail::BoxedBase<T>::ToString;

  /// Boxes `value`.
  explicit Boxed(T value) : _value(std::move(value)) {}

  /// The boxed value.
  const T& Value() const noexcept { return _value; }

  /// Whether `other` boxes the same value type and an equal value.
  bool Equals(const Object& other) const override;
  /// Whether `other` boxes an equal value: Equals for a box of the same type, without the test
  /// of the type.
  bool SameValue(const Boxed& other) const noexcept {
    if constexpr (std::is_same_v<T, double>) {
      // NaN equals NaN; 0 equals -0.
      return _value == other._value || (std::isnan(_value) && std::isnan(other._value));
    } else {
      return _value == other._value;
    }
  }
  /// A hash of the value, equal for equal boxes.
  std::size_t GetHashCode() const override;
  /// GetHashCode, without the virtual call.
  std::size_t HashValue() const noexcept {
    if constexpr (std::is_same_v<T, double>) {
      if (std::isnan(_value))
        return 0x7FF8;
      return std::hash<double>{}(_value == 0 ? 0.0 : _value);
    } else {
      return std::hash<T>{}(_value);
    }
  }
  /// The value as text: "True"/"False", decimal digits, the shortest text that reads back as the
  /// same double, the character, or the text itself. For a number it is the "G" form.
  std::u16string ToString() const override;

 private:
  T _value;
};

namespace detail {
// The name of `value`: the ToString of its enumeration, found beside it.
template <NamedEnum E>
std::u16string EnumValueName(E value) {
  return std::u16string(ToString(value));
}

// Registers Boxed<E> under the enumeration's name, derived from Object, as a static object of
// the module does. Each module keeps a copy of its own (hidden), so that each registers from its
// own address; the first to run wins, the platform's for its own enumerations.
template <class E>
struct EnumBoxRegistration {
  EnumBoxRegistration() {
    TypeDescription description;
    description.typeInfo = &typeid(Boxed<E>);
    description.nameOf = &typeid(E);
    description.base = &typeid(Object);
    RegisterType(description, this);
  }
};
template <class E>
__attribute__((visibility("hidden"))) inline const EnumBoxRegistration<E> kEnumBoxRegistration;
}  // namespace detail

/// A boxed value of an enumeration with names: a value of every enumeration of the platform, and
/// of any enumeration whose ToString is declared beside it (in its namespace), such as
///   enum class Shade { Light = 1, Dark = 2 };
///   inline std::u16string ToString(Shade value) { return EnumToString(value, kShadeNames); }
/// Box(Shade::Dark) is then a Boxed<Shade> whose ToString() is "Dark". Two boxes are equal when
/// they box the same enumeration and the same value; the hash follows the value. The class is
/// registered under the enumeration's name by each module that boxes one of its values, so that
/// GetType() of a box is the type named as the enumeration ("Shade" in its namespace), of that
/// module's assembly (the first module's, where several do).
template <NamedEnum E>
class Boxed<E> final : public Object {
 public:
  /// Boxes `value`.
  explicit Boxed(E value) noexcept : _value(value) {
    // Names the registration, so that a module that boxes a value registers the class.
    static_cast<void>(&detail::kEnumBoxRegistration<E>);
  }

  /// The boxed value.
  const E& Value() const noexcept { return _value; }

  /// Whether `other` boxes the same enumeration and the same value.
  bool Equals(const Object& other) const override {
    const auto* box = dynamic_cast<const Boxed*>(&other);
    return box != nullptr && SameValue(*box);
  }
  /// Whether `other` boxes the same value.
  bool SameValue(const Boxed& other) const noexcept { return _value == other._value; }
  /// A hash of the value, equal for equal boxes.
  std::size_t GetHashCode() const override { return HashValue(); }
  /// GetHashCode, without the virtual call.
  std::size_t HashValue() const noexcept { return std::hash<E>{}(_value); }
  /// The name of the value, as the enumeration's ToString gives it.
  std::u16string ToString() const override { return detail::EnumValueName(_value); }

 private:
  E _value;
};

using Boolean = Boxed<bool>;           ///< A boxed bool.
using Char = Boxed<char16_t>;          ///< A boxed UTF-16 code unit.
using SByte = Boxed<std::int8_t>;      ///< A boxed signed byte.
using Byte = Boxed<std::uint8_t>;      ///< A boxed byte.
using Int16 = Boxed<std::int16_t>;     ///< A boxed 16-bit integer.
using UInt16 = Boxed<std::uint16_t>;   ///< A boxed unsigned 16-bit integer.
using Int32 = Boxed<std::int32_t>;     ///< A boxed 32-bit integer.
using UInt32 = Boxed<std::uint32_t>;   ///< A boxed unsigned 32-bit integer.
using Int64 = Boxed<std::int64_t>;     ///< A boxed 64-bit integer.
using UInt64 = Boxed<std::uint64_t>;   ///< A boxed unsigned 64-bit integer.
using Double = Boxed<double>;          ///< A boxed double.
using String = Boxed<std::u16string>;  ///< A boxed text.

namespace detail {
extern template class FormattableNumber<std::int8_t>;
extern template class FormattableNumber<std::uint8_t>;
extern template class FormattableNumber<std::int16_t>;
extern template class FormattableNumber<std::uint16_t>;
extern template class FormattableNumber<std::int32_t>;
extern template class FormattableNumber<std::uint32_t>;
extern template class FormattableNumber<std::int64_t>;
extern template class FormattableNumber<std::uint64_t>;
extern template class FormattableNumber<double>;
}  // namespace detail

extern template class Boxed<bool>;
extern template class Boxed<char16_t>;
extern template class Boxed<std::int8_t>;
extern template class Boxed<std::uint8_t>;
extern template class Boxed<std::int16_t>;
extern template class Boxed<std::uint16_t>;
extern template class Boxed<std::int32_t>;
extern template class Boxed<std::uint32_t>;
extern template class Boxed<std::int64_t>;
extern template class Boxed<std::uint64_t>;
extern template class Boxed<double>;
extern template class Boxed<std::u16string>;

namespace detail {
// The type of every Boxed value, the commonest first.
inline constexpr const std::type_info* kBoxTypes[] = {
    &typeid(Boxed<std::int32_t>), &typeid(Boxed<std::u16string>), &typeid(Boxed<std::int64_t>),
    &typeid(Boxed<double>),       &typeid(Boxed<std::uint32_t>),  &typeid(Boxed<std::uint64_t>),
    &typeid(Boxed<std::int16_t>), &typeid(Boxed<std::uint16_t>),  &typeid(Boxed<std::int8_t>),
    &typeid(Boxed<std::uint8_t>), &typeid(Boxed<char16_t>),       &typeid(Boxed<bool>)};
}  // namespace detail

/// Whether `object` is a Boxed value: then its Equals and GetHashCode are the platform's own,
/// which call no code of anyone else. The type is compared by address, one type after the other
/// until one matches, so that a collection of one kind of box pays the first comparisons only;
/// a type whose information was copied into another module answers false.
inline bool IsBoxed(const Object& object) noexcept {
  const std::type_info* const type = &typeid(object);
  for (const std::type_info* box : detail::kBoxTypes) {
    if (type == box)
      return true;
  }
  return false;
}

namespace detail {

// The value type that a C++ value is boxed as: integers by size and signedness, float as double.
template <class T>
struct BoxAs {
  using Type = void;
};
// An integer type that is boxed as a number: not bool and not a character type.
template <class T>
concept PlainInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;
template <PlainInteger T>
struct BoxAs<T> {
  template <std::size_t N, bool S>
  static auto Pick() {
    if constexpr (N == 1) {
      return std::conditional_t<S, std::int8_t, std::uint8_t>{};
    } else if constexpr (N == 2) {
      return std::conditional_t<S, std::int16_t, std::uint16_t>{};
    } else if constexpr (N == 4) {
      return std::conditional_t<S, std::int32_t, std::uint32_t>{};
    } else {
      return std::conditional_t<S, std::int64_t, std::uint64_t>{};
    }
  }
  using Type = decltype(Pick<sizeof(T), std::is_signed_v<T>>());
};
template <>
struct BoxAs<bool> {
  using Type = bool;
};
template <>
struct BoxAs<char16_t> {
  using Type = char16_t;
};
template <>
struct BoxAs<float> {
  using Type = double;
};
template <>
struct BoxAs<double> {
  using Type = double;
};
template <>
struct BoxAs<std::u16string> {
  using Type = std::u16string;
};
template <NamedEnum E>
struct BoxAs<E> {
  using Type = E;
};

[[noreturn]] BRACKENMOOR_PLATFORM_API void ThrowUnboxError(const Object* value,
                                                           const std::type_info& target);

}  // namespace detail

/// A C++ type that Box accepts: bool, char16_t, any integer type except the narrow and wide
/// character types, float, double, an enumeration with names (NamedEnum, boxed as itself).
template <class T>
concept Boxable = !std::is_void_v<typename detail::BoxAs<T>::Type>;

/// Boxes a value as an item.
template <Boxable T>
ObjectRef Box(T value) {
  using As = typename detail::BoxAs<T>::Type;
  return std::make_shared<Boxed<As>>(static_cast<As>(value));
}
/// Boxes a text as an item.
inline ObjectRef Box(std::u16string value) {
  return std::make_shared<String>(std::move(value));
}
/// Boxes a text as an item.
inline ObjectRef Box(std::u16string_view value) {
  return Box(std::u16string(value));
}
/// Boxes a text as an item.
inline ObjectRef Box(const char16_t* value) {
  return Box(std::u16string(value));
}
/// Boxes a text that may be null: null gives a null item.
inline ObjectRef Box(const Text& value) {
  return value ? Box(*value) : nullptr;
}
/// Boxes a UTF-8 text as a boxed UTF-16 text, converted once. Raises ArgumentException for
/// ill-formed UTF-8 (as FromUtf8Strict does), rather than box a replacement character silently.
inline ObjectRef Box(std::string_view value) {
  return Box(FromUtf8Strict(value));
}
/// Boxes a UTF-8 text as Box(std::string_view) does.
inline ObjectRef Box(const std::string& value) {
  return Box(std::string_view(value));
}
/// Boxes a NUL-terminated UTF-8 text as Box(std::string_view) does.
inline ObjectRef Box(const char* value) {
  return Box(std::string_view(value));
}

/// What becomes an item: an ObjectRef, or a pointer to an Object-derived class, as it is (null
/// included); anything else that Box takes, boxed.
template <class T>
concept ItemLike = std::is_convertible_v<T, ObjectRef> || requires(T&& value) {
  Box(std::forward<T>(value));
};

/// `value` as an item: references pass unchanged, values and texts are boxed.
template <ItemLike T>
ObjectRef ToItem(T&& value) {
  if constexpr (std::is_convertible_v<T, ObjectRef>) {
    return std::forward<T>(value);
  } else {
    return Box(std::forward<T>(value));
  }
}

/// One to three arguments that items can be made from (ItemLike), not all of them items
/// already: the argument lists of the forms that box for their caller (composite formatting's
/// Format, the translator's), each argument made an item by ToItem.
template <class... Args>
concept BoxingArguments = sizeof...(Args) >= 1 && sizeof...(Args) <= 3 && (ItemLike<Args> && ...) &&
                          !(std::is_same_v<std::remove_cvref_t<Args>, ObjectRef> && ...);

/// The value boxed in `value`, read as the C++ type T (boxed as described for Box). Raises
/// InvalidCastException when `value` is null or boxes another value type.
template <class T>
T Unbox(const ObjectRef& value) {
  using As = typename detail::BoxAs<T>::Type;
  static_assert(!std::is_void_v<As>, "T is not a boxed value type");
  if (const auto* boxed = dynamic_cast<const Boxed<As>*>(value.get())) {
    return static_cast<T>(boxed->Value());
  }
  detail::ThrowUnboxError(value.get(), typeid(Boxed<As>));
}

}  // namespace brackenmoor::platform
