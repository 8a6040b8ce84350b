// ValueSink: a value handed over by its kind, with no box made for it.
//
//   struct Printer final : ValueSink {
//     void Value(std::int32_t value) override { std::printf("%d\n", value); }
//     ...                                    // one overload per kind, Null and Item
//   } printer;
//   descriptor.ReadValue(component, printer);   // the property's value, unboxed
#pragma once

#include <cstdint>
#include <string_view>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform {

/// Receives one value by its kind, without the box that an item of it would need: what
/// PropertyDescriptor::ReadValue gives a property's value to. There is one overload per value
/// type that the platform's own boxes hold (bool, char16_t, the integer types of Box, double, a
/// UTF-16 text), Null for the null value, and Item for any other value (a box of an
/// enumeration or of a type of the user's own, an object), which comes as the item that boxed
/// reading gives. A value given by its kind is valid for the call only.
class BRACKENMOOR_PLATFORM_API ValueSink {
 public:
  /// Gives the sink the value that `item` holds: Null for null, the value of a box of one of
  /// the value types above (Boxed<T>, String) to its overload, and any other item to Item.
  void Take(const ObjectRef& item);

  /// The null value: an empty optional, a null text or object.
  virtual void Null() = 0;
  /// A value of a Boolean.
  virtual void Value(bool value) = 0;
  /// A value of a Char.
  virtual void Value(char16_t value) = 0;
  /// A value of an SByte.
  virtual void Value(std::int8_t value) = 0;
  /// A value of a Byte.
  virtual void Value(std::uint8_t value) = 0;
  /// A value of an Int16.
  virtual void Value(std::int16_t value) = 0;
  /// A value of a UInt16.
  virtual void Value(std::uint16_t value) = 0;
  /// A value of an Int32.
  virtual void Value(std::int32_t value) = 0;
  /// A value of a UInt32.
  virtual void Value(std::uint32_t value) = 0;
  /// A value of an Int64.
  virtual void Value(std::int64_t value) = 0;
  /// A value of a UInt64.
  virtual void Value(std::uint64_t value) = 0;
  /// A value of a Double.
  virtual void Value(double value) = 0;
  /// A value of a String (never null: that is Null).
  virtual void Value(std::u16string_view value) = 0;
  /// Any other value, as its item (never null: that is Null).
  virtual void Item(const ObjectRef& item) = 0;

 protected:
  ~ValueSink() = default;
};

}  // namespace brackenmoor::platform
