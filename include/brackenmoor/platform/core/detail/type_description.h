// What a registration says of a type and of its properties, and the registry's door for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "brackenmoor/platform/core/event_description.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform::detail {

/// What a registration says of one property; the PropertyInfo made from it reads it. Values
/// travel boxed: `get` gives the boxed value, `set` takes it.
struct PropertyDescription {
  std::u16string name;
  /// The type of the boxed values (Int32 for an int, String for a text, the class of an object).
  const std::type_info* valueType = nullptr;
  /// Whether null is a value of the property (texts that may be null, object references).
  bool valueMayBeNull = false;
  bool isStatic = false;
  bool isPublic = true;
  bool isBrowsable = true;
  /// Whether an object is of the declaring class (or derives from it).
  bool (*isTarget)(const Object& target) = nullptr;
  /// Whether a non-null value is of the value type.
  bool (*isValue)(const Object& value) = nullptr;
  /// Reads the value; the target has been checked (null for a static property).
  std::function<ObjectRef(const Object* target)> get;
  /// Writes the value; target and value have been checked. Empty for a read-only property.
  std::function<void(Object* target, const ObjectRef& value)> set;
  /// Whether the value on the target needs persisting; empty means always.
  std::function<bool(const Object* target)> shouldSerialize;
  /// The default value given with DefaultValue, boxed; null when none (or a null default).
  ObjectRef defaultValue;
  bool hasDefaultValue = false;
};

/// What a registration says of a type; the registry turns it into a Type's record.
struct TypeDescription {
  const std::type_info* typeInfo = nullptr;
  std::u16string fullName;  // empty: taken from the demangled C++ name
  const std::type_info* base = nullptr;
  const std::type_info* declaringType = nullptr;
  bool isPublic = true;
  std::vector<EventDescription> events;
  std::vector<PropertyDescription> properties;
};

/// Registers the type that `description` describes for the module that holds
/// `moduleAddress`; the first registration of a class wins (see TypeRegistration).
BRACKENMOOR_PLATFORM_API void RegisterType(const TypeDescription& description,
                                           const void* moduleAddress);

/// Raised by registration for a property modifier with no property to apply to, or a default
/// value of the wrong type.
[[noreturn]] BRACKENMOOR_PLATFORM_API void ThrowPropertyRegistrationError(
    std::u16string_view typeName, std::u16string_view message);

}  // namespace brackenmoor::platform::detail
