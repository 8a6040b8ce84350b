// Boxing<T>: how a C++ value type travels as an item, in one place: the box that holds it, the
// way in and the way out.
//
//   using B = Boxing<std::string>;           // a UTF-8 text, held as a boxed UTF-16 text
//   ObjectRef item = B::ToItem("Grüße");    // a String
//   std::string back = B::FromBox(static_cast<const B::BoxType&>(*item));
//
// Code that holds values of one type as items (the typed collections, the registered
// properties) names the box, boxes and unboxes only through this trait, so that a type made
// boxable here is boxable there. A type of the user's own becomes boxable by a specialisation of
// Boxing (see there).
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {

/// How values of the C++ type T are held as items. Not defined for a type that cannot be boxed.
/// A definition gives:
///
///   BoxType      the class of the boxes that hold a T (derived from Object)
///   Reference    what reading a box gives: `const T&` when the box keeps a T itself (valid
///                while the box lives), otherwise T by value
///   ToItem(v)    the item for `v`: a new box holding it, of exactly BoxType (code that holds
///                items of T relies on it, and checks no box that it made), or null where null
///                is a value of T
///   FromBox(b)   the value held by the box `b`
///
/// and, for a type one of whose values is the null item (std::optional):
///
///   kMayBeNull   true
///   FromNull()   the value that the null item stands for
///
/// Defined for bool, char16_t, every integer type that Box takes, float and double (held as the
/// Boxed value type that Box picks), every enumeration with names (NamedEnum, a Boxed of the
/// enumeration), std::u16string (a String), std::string, a UTF-8 text held as a String
/// (converted to UTF-16 when boxed, as Box converts it, and back to UTF-8 when read), and
/// std::optional<V> of any of them or of a type of the user's own: an empty optional is the
/// null item, any other value is boxed as V is (so Text, std::optional<std::u16string>, is a
/// String or null).
///
/// A type of the user's own becomes boxable by a specialisation of Boxing, declared at
/// namespace scope outside any namespace of the user's own or in this one, before the type is
/// used as a property or an item. Its box may be a box of the platform:
///
///   struct Celsius { double degrees; };
///   template <>
///   struct brackenmoor::platform::Boxing<Celsius> {
///     using BoxType = Double;
///     using Reference = Celsius;
///     static ObjectRef ToItem(Celsius value) { return Box(value.degrees); }
///     static Celsius FromBox(const Double& box) { return {box.Value()}; }
///   };
///
/// or a class of the user's own derived from Object (final, with Equals and GetHashCode by
/// value, as boxes compare).
template <class T>
struct Boxing;

/// bool, char16_t, the integers and floating-point types, held as the Boxed value type that Box
/// picks for them, and the enumerations with names, held as a Boxed of the enumeration.
template <Boxable T>
struct Boxing<T> {
  /// The box: Boxed of the value type that Box picks for T.
  using BoxType = Boxed<typename detail::BoxAs<T>::Type>;
  /// `const T&` when the box keeps a T itself, otherwise T.
  using Reference =
      std::conditional_t<std::is_same_v<typename detail::BoxAs<T>::Type, T>, const T&, T>;
  /// Box(value).
  static ObjectRef ToItem(T value) { return Box(value); }
  /// The boxed value, as T.
  static Reference FromBox(const BoxType& box) noexcept {
    if constexpr (std::is_reference_v<Reference>) {
      return box.Value();
    } else {
      return static_cast<T>(box.Value());
    }
  }
};

/// A UTF-16 text, held as a String.
template <>
struct Boxing<std::u16string> {
  /// The box of a text.
  using BoxType = String;
  /// The text that the box keeps.
  using Reference = const std::u16string&;
  /// Box(value).
  static ObjectRef ToItem(std::u16string value) { return Box(std::move(value)); }
  /// The boxed text.
  static Reference FromBox(const BoxType& box) noexcept { return box.Value(); }
};

/// A UTF-8 text, held as a String of its UTF-16 form.
template <>
struct Boxing<std::string> {
  /// The box of a text.
  using BoxType = String;
  /// A new UTF-8 text at each read.
  using Reference = std::string;
  /// Box(value): the text converted to UTF-16 as Box converts a UTF-8 text.
  static ObjectRef ToItem(const std::string& value) { return Box(value); }
  /// The boxed text converted to UTF-8 (ToUtf8).
  static Reference FromBox(const BoxType& box) { return ToUtf8(box.Value()); }
};

/// A value type that Boxing knows.
template <class T>
concept BoxingDefined = requires {
  typename Boxing<T>::BoxType;
  typename Boxing<T>::Reference;
}
&&std::derived_from<typename Boxing<T>::BoxType, Object>;

/// A value type that Boxing knows, one of whose values is the null item.
template <class T>
concept BoxingMayBeNull = BoxingDefined<T> && requires {
  requires Boxing<T>::kMayBeNull;
  { Boxing<T>::FromNull() } -> std::convertible_to<T>;
};

/// A value of V or none, held as V is, none as the null item. (An optional of a type that has a
/// null of its own would have two: it is not boxed.)
template <class V>
requires BoxingDefined<V> &&(!BoxingMayBeNull<V>)struct Boxing<std::optional<V>> {
  /// The box of V.
  using BoxType = typename Boxing<V>::BoxType;
  /// A new optional at each read.
  using Reference = std::optional<V>;
  /// Null is a value: the empty optional.
  static constexpr bool kMayBeNull = true;
  /// V's box of the value, or null for none.
  static ObjectRef ToItem(std::optional<V> value) {
    return value ? Boxing<V>::ToItem(std::move(*value)) : nullptr;
  }
  /// The value that V's box holds.
  static Reference FromBox(const BoxType& box) { return Reference(Boxing<V>::FromBox(box)); }
  /// The empty optional.
  static Reference FromNull() noexcept { return std::nullopt; }
};

/// The value of T that `item` holds: FromBox of the item, or FromNull where it is null. `item`
/// must be null (for a type that may be null) or a box of Boxing<T>::BoxType; nothing is
/// checked.
template <BoxingDefined T>
T FromItem(const Object* item) {
  using B = Boxing<T>;
  if constexpr (BoxingMayBeNull<T>) {
    if (item == nullptr)
      return B::FromNull();
  }
  using Box = typename B::BoxType;
  // A box class that derives from Object virtually is reached by dynamic_cast only.
  if constexpr (requires { static_cast<const Box*>(item); }) {
    return T(B::FromBox(static_cast<const Box&>(*item)));
  } else {
    return T(B::FromBox(dynamic_cast<const Box&>(*item)));
  }
}

}  // namespace brackenmoor::platform
