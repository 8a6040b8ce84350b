// What a registration says of a type and of its properties, and the registry's door for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "brackenmoor/platform/core/event_description.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform {
class ValueSink;
}  // namespace brackenmoor::platform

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
  /// Reads the value into the sink by its kind, without a box where the kind allows; the
  /// target has been checked (null for a static property).
  std::function<void(const Object* target, ValueSink& sink)> read;
  /// Writes the value; target and value have been checked. Empty for a read-only property.
  std::function<void(Object* target, const ObjectRef& value)> set;
  /// Whether the value on the target needs persisting; empty means always.
  std::function<bool(const Object* target)> shouldSerialize;
  /// The default value given with DefaultValue, boxed; null when none (or a null default).
  ObjectRef defaultValue;
  bool hasDefaultValue = false;
  /// Announces that the property changed on the target after a write that changed its value
  /// and that the setter did not announce itself; null when the declaring type does not
  /// announce (TypeDescription::announceChange).
  void (*announceChange)(Object& target, std::u16string_view propertyName) = nullptr;
  /// The number of announcements that the target made so far (TypeDescription).
  std::uint64_t (*announcements)(const Object& target) = nullptr;
};

/// What a registration says of a type; the registry turns it into a Type's record.
struct TypeDescription {
  const std::type_info* typeInfo = nullptr;
  std::u16string fullName;  // empty: taken from the demangled C++ name
  /// The type whose C++ name an empty fullName is taken from; null for typeInfo itself (the box
  /// of an enumeration takes the enumeration's).
  const std::type_info* nameOf = nullptr;
  const std::type_info* base = nullptr;
  const std::type_info* declaringType = nullptr;
  bool isPublic = true;
  std::vector<EventDescription> events;
  std::vector<PropertyDescription> properties;
  /// Announces a change of a property of the target (of the class described), for the
  /// instance properties described here; null when they do not announce.
  void (*announceChange)(Object& target, std::u16string_view propertyName) = nullptr;
  /// The number of announcements that a target made so far, which tells whether a setter
  /// announced its change itself; null when the properties do not announce.
  std::uint64_t (*announcements)(const Object& target) = nullptr;
  /// Why the builder refused what it was told (a property modifier with no property, a default
  /// value that is not one of its property's), one sentence each; the registration of a
  /// description with refusals is refused.
  std::vector<std::u16string> refusals;
};

/// Registers the type that `description` describes; the first registration of a class wins
/// (see TypeRegistration). A registration is refused when the description holds refusals or
/// would nest the type in itself, through its declaring type or further out; a refused
/// registration registers nothing. `registrationAddress` is the address of the registration
/// object. Where it lies in a loaded module (a static object), the type is registered for that
/// module, and a refusal, like any other failure of the registration, is recorded with the
/// module (Assembly::GetTypes reports it) and not raised: nothing could catch it while the
/// module's static objects are made. Elsewhere (an object made at run time), the type is
/// registered for the module that holds its type information, and a refusal raises
/// InvalidOperationException.
BRACKENMOOR_PLATFORM_API void RegisterType(const TypeDescription& description,
                                           const void* registrationAddress);

}  // namespace brackenmoor::platform::detail
