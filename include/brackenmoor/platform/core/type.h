// Type: the run-time description of a registered C++ class, and the registration that makes it.
#pragma once

#include <atomic>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {

class Type;
class PropertyInfo;                      // reflection/property_info.h
enum class BindingFlags : std::int32_t;  // reflection/binding_flags.h

/// An event that a type raises, as design tools show it: its name and what it tells.
struct EventDescription {
  std::u16string name;         ///< The event's name.
  std::u16string description;  ///< What the event tells, for people to read.
};

namespace detail {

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

struct TypeRecord;
struct PropertyListings;
class Registry;

BRACKENMOOR_PLATFORM_API void RegisterType(const TypeDescription& description,
                                           const void* moduleAddress);

/// Counts the registrations that took effect; a listing made before a later registration may
/// miss what it added (a base type registered after its derived type). Inside the platform
/// module only.
std::uint64_t RegistrationGeneration() noexcept;

/// Makes the PropertyInfo of one registered property (defined beside PropertyInfo). Inside the
/// platform module only.
const PropertyInfo* MakePropertyInfo(const Type& declaringType, PropertyDescription description);

/// Raised by registration for a property modifier with no property to apply to, or a default
/// value of the wrong type.
[[noreturn]] BRACKENMOOR_PLATFORM_API void ThrowPropertyRegistrationError(
    std::u16string_view typeName, std::u16string_view message);

/// `object` as the class T: a static cast where T's Object base is not virtual.
template <class T>
const T& DownCast(const Object& object) {
  if constexpr (requires { static_cast<const T*>(static_cast<const Object*>(nullptr)); }) {
    return static_cast<const T&>(object);
  } else {
    return dynamic_cast<const T&>(object);
  }
}
template <class T>
T& DownCast(Object& object) {
  return const_cast<T&>(DownCast<T>(static_cast<const Object&>(object)));
}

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

  /// Declares a public instance property of T named `name`, read with `getter` (a member
  /// function `V (T::*)() const`, or anything invocable with a `const T&`) and, when `setter`
  /// is given, written with it (`void (T::*)(V)`, or anything invocable with `T&` and a V);
  /// without a setter the property is read-only. V is a boxable value (bool, integers, double,
  /// char16_t), `std::u16string`, `Text` (null allowed) or `std::shared_ptr<U>` of an Object
  /// class U (null allowed). The modifiers below apply to the property declared last:
  ///   RegisterType<Widget>().Base<Object>()
  ///       .Property(u"Name", &Widget::Name, &Widget::SetName).DefaultValue(u"")
  ///       .Property(u"Id", &Widget::Id)
  ///       .Property(u"Tag", &Widget::Tag, &Widget::SetTag).Browsable(false)
  /// @{
  template <class Getter>
  TypeBuilder& Property(std::u16string_view name, Getter getter) {
    return AddProperty<false>(name, std::move(getter), nullptr);
  }
  template <class Getter, class Setter>
  TypeBuilder& Property(std::u16string_view name, Getter getter, Setter setter) {
    return AddProperty<false>(name, std::move(getter), std::move(setter));
  }
  /// @}
  /// Declares a public static property of T: `getter` is invocable with no argument and gives
  /// a V, `setter` (optional) takes a V.
  /// @{
  template <class Getter>
  TypeBuilder& StaticProperty(std::u16string_view name, Getter getter) {
    return AddProperty<true>(name, std::move(getter), nullptr);
  }
  template <class Getter, class Setter>
  TypeBuilder& StaticProperty(std::u16string_view name, Getter getter, Setter setter) {
    return AddProperty<true>(name, std::move(getter), std::move(setter));
  }
  /// @}
  /// Declares the property declared last as not public: only NonPublic listings show it.
  TypeBuilder& Internal() {
    Last().isPublic = false;
    return *this;
  }
  /// Declares whether design tools show the property declared last (they do unless told).
  TypeBuilder& Browsable(bool browsable) {
    Last().isBrowsable = browsable;
    return *this;
  }
  /// Gives the property declared last a default value: its value needs persisting only when it
  /// differs from `value` (by the value's own equality). `value` must be of the property's type.
  template <class D>
  TypeBuilder& DefaultValue(D value) {
    auto& property = Last();
    if (!_makeDefaultTest)
      detail::ThrowPropertyRegistrationError(property.name, u"The property has no value type.");
    property.defaultValue = ToDefaultObject(std::move(value));
    property.hasDefaultValue = true;
    if (property.defaultValue ? !property.isValue(*property.defaultValue)
                              : !property.valueMayBeNull) {
      detail::ThrowPropertyRegistrationError(property.name,
                                             u"The default value is not of the property's type.");
    }
    property.shouldSerialize = _makeDefaultTest(property.defaultValue);
    return *this;
  }
  /// Tells with `predicate` (a `bool (T::*)() const` such as ShouldSerializeName, or anything
  /// invocable with a `const T&`; with no argument for a static property) whether the value of
  /// the property declared last needs persisting.
  template <class Predicate>
  TypeBuilder& ShouldSerialize(Predicate predicate) {
    auto& property = Last();
    if constexpr (std::is_invocable_r_v<bool, const Predicate&, const T&>) {
      if (property.isStatic) {
        detail::ThrowPropertyRegistrationError(property.name,
                                               u"A static property's predicate takes no object.");
      }
      property.shouldSerialize = [predicate = std::move(predicate)](const Object* target) {
        return static_cast<bool>(std::invoke(predicate, detail::DownCast<T>(*target)));
      };
    } else {
      static_assert(std::is_invocable_r_v<bool, const Predicate&>,
                    "the predicate takes a const T& (or nothing, for a static property)");
      property.shouldSerialize = [predicate = std::move(predicate)](const Object*) {
        return static_cast<bool>(std::invoke(predicate));
      };
    }
    return *this;
  }

  /// The description built so far.
  const detail::TypeDescription& Description() const noexcept { return _description; }

 private:
  detail::PropertyDescription& Last() {
    if (_description.properties.empty()) {
      detail::ThrowPropertyRegistrationError(_description.fullName,
                                             u"A property modifier comes before any property.");
    }
    return _description.properties.back();
  }

  template <class D>
  ObjectRef ToDefaultObject(D value) const {
    if constexpr (std::is_arithmetic_v<D> && !std::is_same_v<D, bool> &&
                  !std::is_same_v<D, char16_t>) {
      // A number is taken as the property's own number type, so that DefaultValue(0) suits a
      // property of any number type (long double holds every 64-bit integer exactly).
      if (_boxNumber)
        return _boxNumber(static_cast<long double>(value));
      return Box(value);
    } else if constexpr (std::is_convertible_v<D, ObjectRef>) {
      return ObjectRef(std::move(value));
    } else if constexpr (std::is_same_v<D, std::nullopt_t>) {
      return nullptr;
    } else {
      return Box(std::move(value));
    }
  }

  template <bool Static, class Getter, class Setter>
  TypeBuilder& AddProperty(std::u16string_view name, Getter getter, Setter setter) {
    static_assert(std::is_base_of_v<Object, T>, "properties need a class derived from Object");
    using Result = std::conditional_t<Static, std::invoke_result<const Getter&>,
                                      std::invoke_result<const Getter&, const T&>>;
    using V = std::remove_cvref_t<typename Result::type>;
    static_assert(detail::PropertyValueType<V>, "the property's value type cannot be boxed");
    using Traits = detail::PropertyValue<V>;
    using ValueObject = typename Traits::BoxedType;

    detail::PropertyDescription property;
    property.name = name;
    property.valueType = &typeid(ValueObject);
    property.valueMayBeNull = Traits::kMayBeNull;
    property.isStatic = Static;
    property.isTarget = [](const Object& target) {
      return typeid(target) == typeid(T) || dynamic_cast<const T*>(&target) != nullptr;
    };
    property.isValue = [](const Object& value) {
      if constexpr (std::is_same_v<ValueObject, Object>) {
        static_cast<void>(value);
        return true;
      } else if constexpr (std::is_final_v<ValueObject>) {
        return typeid(value) == typeid(ValueObject);  // a boxed value: the exact class
      } else {
        return dynamic_cast<const ValueObject*>(&value) != nullptr;
      }
    };
    auto read = [getter](const Object* target) -> V {
      if constexpr (Static) {
        return std::invoke(getter);
      } else {
        return std::invoke(getter, detail::DownCast<T>(*target));
      }
    };
    property.get = [read](const Object* target) { return Traits::ToObject(read(target)); };
    if constexpr (!std::is_same_v<Setter, std::nullptr_t>) {
      property.set = [setter = std::move(setter)](Object* target, const ObjectRef& value) {
        if constexpr (Static) {
          std::invoke(setter, Traits::FromObject(value));
        } else {
          std::invoke(setter, detail::DownCast<T>(*target), Traits::FromObject(value));
        }
      };
    }
    // A default value is compared with the value read, unboxed, so that the test boxes nothing.
    _makeDefaultTest = [read](const ObjectRef& defaultValue) {
      return std::function<bool(const Object*)>(
          [read, expected = Traits::FromObject(defaultValue)](const Object* target) {
            return !Traits::Same(read(target), expected);
          });
    };
    if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool> &&
                  !std::is_same_v<V, char16_t>) {
      _boxNumber = [](long double number) { return Traits::ToObject(static_cast<V>(number)); };
    } else {
      _boxNumber = nullptr;
    }
    _description.properties.push_back(std::move(property));
    return *this;
  }

  detail::TypeDescription _description;
  // Makes the persistence test against a default value for the property declared last.
  std::function<std::function<bool(const Object*)>(const ObjectRef&)> _makeDefaultTest;
  // Boxes a number given as a default as the number type of the property declared last; null
  // when that property's values are not numbers.
  ObjectRef (*_boxNumber)(long double) = nullptr;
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
  /// Registers the type that `builder` describes.
  template <class T>
  explicit TypeRegistration(const TypeBuilder<T>& builder) {
    detail::RegisterType(builder.Description(), this);
  }
  TypeRegistration(const TypeRegistration&) = delete;
  TypeRegistration& operator=(const TypeRegistration&) = delete;
};

}  // namespace brackenmoor::platform
