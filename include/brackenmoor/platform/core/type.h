// Type: the run-time description of a registered C++ class, and the registration that makes it.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

class Type;

/// An event that a type raises, as design tools show it: its name and what it tells.
struct EventDescription {
  std::u16string name;
  std::u16string description;
};

namespace detail {

/// What a registration says of a type; the registry turns it into a Type's record.
struct TypeDescription {
  const std::type_info* typeInfo = nullptr;
  std::u16string fullName;  // empty: taken from the demangled C++ name
  const std::type_info* base = nullptr;
  const std::type_info* declaringType = nullptr;
  bool isPublic = true;
  std::vector<EventDescription> events;
};

struct TypeRecord;
class Registry;

BRACKENMOOR_PLATFORM_API void RegisterType(const TypeDescription& description,
                                           const void* moduleAddress);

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
};

/// Builds the description of the class T for a TypeRegistration:
///   const TypeRegistration registration{RegisterType<Widget>().Base<Object>()};
template <class T>
class TypeBuilder {
 public:
  /// Starts the description of T with `fullName`, or its C++ qualified name when empty.
  explicit TypeBuilder(std::u16string_view fullName = {}) {
    _description.typeInfo = &typeid(T);
    _description.fullName = fullName;
  }

  /// Names the base class B of T.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "B must be a base of T");
    _description.base = &typeid(B);
    return *this;
  }
  /// Declares T as nested in the class Outer.
  template <class Outer>
  TypeBuilder& NestedIn() {
    _description.declaringType = &typeid(Outer);
    return *this;
  }
  /// Declares an event of T named `name`, with the `description` that design tools show.
  TypeBuilder& Event(std::u16string_view name, std::u16string_view description) {
    _description.events.push_back({std::u16string(name), std::u16string(description)});
    return *this;
  }
  /// Declares T as not public.
  TypeBuilder& NonPublic() {
    _description.isPublic = false;
    return *this;
  }

  /// The description built so far.
  const detail::TypeDescription& Description() const noexcept { return _description; }

 private:
  detail::TypeDescription _description;
};

/// Starts the registration of the class T (see TypeBuilder).
template <class T>
TypeBuilder<T> RegisterType(std::u16string_view fullName = {}) {
  return TypeBuilder<T>(fullName);
}

/// Registers a type for the module that holds this object. Define it as a static object in the
/// module that defines the class, so that loading the module registers the type. The first
/// registration of a class wins; later ones are ignored.
class TypeRegistration {
 public:
  template <class T>
  explicit TypeRegistration(const TypeBuilder<T>& builder) {
    detail::RegisterType(builder.Description(), this);
  }
  TypeRegistration(const TypeRegistration&) = delete;
  TypeRegistration& operator=(const TypeRegistration&) = delete;
};

}  // namespace brackenmoor::platform
