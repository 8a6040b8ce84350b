// Boxing<T>: how a C++ value type travels as an item, in one place: the box that holds it, the
// way in and the way out.
//
//   using B = Boxing<std::string>;           // a UTF-8 text, held as a boxed UTF-16 text
//   ObjectRef item = B::ToItem("Grüße");    // a String
//   std::string back = B::FromBox(static_cast<const B::BoxType&>(*item));
//
// Code that holds items of one value type (the typed collections) names the box, boxes and
// unboxes only through this trait, so that a type made boxable here is boxable there.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>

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
///   ToItem(v)    a new box holding `v`, of exactly BoxType (code that holds items of T relies
///                on it, and checks no box that it made)
///   FromBox(b)   the value held by the box `b`
///
/// Defined for bool, char16_t, every integer type that Box takes, float and double (held as the
/// Boxed value type that Box picks), std::u16string (a String), and std::string, a UTF-8 text
/// held as a String: converted to UTF-16 when boxed (as Box converts it) and back to UTF-8 when
/// read.
template <class T>
struct Boxing;

/// bool, char16_t, the integers and floating-point types, held as the Boxed value type that Box
/// picks for them.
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

}  // namespace brackenmoor::platform
