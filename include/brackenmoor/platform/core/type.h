// Type: the run-time description of a registered C++ class. The registration that makes it
// (TypeBuilder, TypeRegistration) comes with this header.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/event_description.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/core/type_builder.h"
#include "brackenmoor/platform/core/type_registration.h"

namespace brackenmoor::platform {

class Type;
class PropertyInfo;                      // reflection/property_info.h
enum class BindingFlags : std::int32_t;  // reflection/binding_flags.h

namespace detail {

struct TypeRecord;
struct PropertyListings;
class Registry;

/// Counts the registrations that took effect; a listing made before a later registration may
/// miss what it added (a base type registered after its derived type). Inside the platform
/// module only.
std::uint64_t RegistrationGeneration() noexcept;

/// Makes the PropertyInfo of one registered property (defined beside PropertyInfo). Inside the
/// platform module only.
const PropertyInfo* MakePropertyInfo(const Type& declaringType, PropertyDescription description);

}  // namespace detail

/// The description of one C++ class: its full name, base type, assembly and visibility. There is
/// one Type per class for the whole program; it is never destroyed and is compared by address.
/// A class that was never registered still has a Type, described from its C++ name alone: it
/// has no base type and lies in the module that holds its type information.
class BRACKENMOOR_PLATFORM_API Type final {
 public:
  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;

  /// The Type of the C++ type T (cv-qualifiers and references ignored).
  template <class T>
  static const Type& Of() {
    return Of(typeid(T));
  }
  /// The Type of the C++ type described by `info`.
  static const Type& Of(const std::type_info& info);

  /// The C++ qualified name, such as "brackenmoor::platform::Object".
  const std::u16string& FullName() const noexcept;
  /// The name without its namespaces and enclosing classes.
  std::u16string_view Name() const noexcept;
  /// The registered base type; null for a root type and for an unregistered type.
  const Type* BaseType() const noexcept;
  /// The type that this nested type is declared in; null for a top-level type.
  const Type* DeclaringType() const noexcept;
  /// The assembly (module) that registered the type.
  const platform::Assembly& Assembly() const noexcept;
  /// True only for a public type that is not nested in another type.
  bool IsPublic() const noexcept;
  /// Whether the type is declared inside another type.
  bool IsNested() const noexcept;
  /// Whether a public type is nested in a type.
  bool IsNestedPublic() const noexcept;
  /// Whether the type was registered (rather than described from its C++ name alone).
  bool IsRegistered() const noexcept;
  /// Whether `other` is this type or derives from it through registered base types.
  bool IsAssignableFrom(const Type& other) const noexcept;
  /// Whether this type derives from `other` (and is not `other` itself).
  bool IsSubclassOf(const Type& other) const noexcept;
  /// The event named `name` that the type or one of its registered base types declares; null
  /// when there is none.
  const EventDescription* GetEvent(std::u16string_view name) const noexcept;
  /// The events that the type and its registered base types declare, the type's own first.
  std::vector<const EventDescription*> GetEvents() const;
  /// The properties that the type itself registered, in the order registered.
  std::span<const PropertyInfo* const> DeclaredProperties() const noexcept;
  // The properties are PropertyInfo objects of reflection: the listings below, and the making
  // of each PropertyInfo at registration (MakePropertyInfo), are defined there. One of the two
  // places where a room above completes a class of core (the other is the boxed numbers'
  // formatting); tests/layering/check_layering.cmake lists both.
  /// The properties of the type that `bindingAttr` selects (see BindingFlags): Instance and/or
  /// Static, together with Public and/or NonPublic (a set without both kinds selects nothing).
  /// They are listed in one order: the type's own in the order registered, then those of its
  /// base type, and so on outward. A base's property hidden by a derived one of the same name
  /// is listed too, after it. Inherited static properties are listed only with
  /// FlattenHierarchy; DeclaredOnly lists the type's own alone; the other flags play no part.
  /// The list is the platform's, valid for the program's life; never raises.
  std::span<const PropertyInfo* const> GetProperties(BindingFlags bindingAttr) const;
  /// The public instance properties (Instance | Public), in the order described above.
  std::span<const PropertyInfo* const> GetProperties() const;
  /// The C++ type information of the type.
  const std::type_info& TypeInfo() const noexcept { return *_typeInfo; }
  /// The full name.
  std::u16string ToString() const { return FullName(); }

 private:
  friend class detail::Registry;
  explicit Type(const std::type_info& info, const detail::TypeRecord* record);
  const detail::TypeRecord& Record() const noexcept {
    return *_record.load(std::memory_order_acquire);
  }

  const std::type_info* _typeInfo;
  // Replaced once, when a registration supersedes the description from the C++ name; readers
  // see either record whole.
  std::atomic<const detail::TypeRecord*> _record;
  // The property listings made so far, one per selection; made on first use by GetProperties.
  mutable std::atomic<detail::PropertyListings*> _propertyListings{nullptr};
};

}  // namespace brackenmoor::platform
