// TypeBuilder: the description of a C++ class that a TypeRegistration registers.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/boxing.h"
#include "brackenmoor/platform/core/detail/property_value.h"
#include "brackenmoor/platform/core/detail/type_description.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform {

namespace detail {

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

/// Whether V may be the value type of a property; the one message of a registration whose value
/// type cannot be boxed, where it cannot. (The compiler names V with it.)
template <class V>
constexpr bool CheckPropertyValueType() {
  static_assert(PropertyValueType<V>,
                "the property's value type V cannot be boxed: declare a specialisation "
                "brackenmoor::platform::Boxing<V> for it (see boxing.h)");
  return PropertyValueType<V>;
}

}  // namespace detail

/// Builds the description of the class T for a TypeRegistration:
///   const TypeRegistration registration{RegisterType<Widget>().Base<Object>()};
/// The builder raises nothing of its own: what it refuses (a property modifier with no property
/// to apply to, a default value that is not one of its property's) it notes in the description,
/// and the TypeRegistration made from it is refused (see there). A static registration object
/// is made from a builder expression that runs before its constructor, where an error raised
/// would end the program.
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
  /// Makes the instance properties registered here announce every write through their setters
  /// (PropertyInfo::SetValue) that changes the value, by the values' own equality, unless the
  /// setter announced it itself. T derives from NotifyPropertyChangedBase.
  TypeBuilder& NotifiesPropertyChanges() {
    _description.announceChange = [](Object& target, std::u16string_view propertyName) {
      AnnouncePropertyChange(static_cast<T&>(target), propertyName);
    };
    _description.announcements = [](const Object& target) {
      return AnnouncementCount(static_cast<const T&>(target));
    };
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
  /// without a setter the property is read-only. V is a value type that Boxing knows (bool,
  /// integers, double, char16_t, an enumeration with names, `std::u16string`, `std::string` as
  /// UTF-8, a type of the user's own made boxable by a specialisation of Boxing) or
  /// `std::optional` of one (null when empty; `Text` is one), or `std::shared_ptr<U>` of an
  /// Object class U (null allowed); any other V stops the build with one message. The modifiers
  /// below apply to the property declared last:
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
    if (auto* property = Last())
      property->isPublic = false;
    return *this;
  }
  /// Declares whether design tools show the property declared last (they do unless told).
  TypeBuilder& Browsable(bool browsable) {
    if (auto* property = Last())
      property->isBrowsable = browsable;
    return *this;
  }
  /// Gives the property declared last a default value: its value needs persisting only when it
  /// differs from `value` (by the value's own equality). `value` must be of the property's type;
  /// a number given for a number property is taken as the property's number type, and must be
  /// one of its values: a whole number in range for an integer type (DefaultValue(0) suits
  /// every number property; DefaultValue(300) and DefaultValue(2.5) suit no byte property), a
  /// number no larger than its largest for a floating-point type. A default refused is noted.
  template <class D>
  TypeBuilder& DefaultValue(D value) {
    auto* property = Last();
    if (property == nullptr)
      return *this;
    std::optional<ObjectRef> defaultValue = ToDefaultObject(*property, std::move(value));
    if (!defaultValue)
      return *this;
    if (*defaultValue ? !property->isValue(**defaultValue) : !property->valueMayBeNull) {
      Refuse(property->name, u"The default value is not of the property's type.");
      return *this;
    }
    property->defaultValue = std::move(*defaultValue);
    property->hasDefaultValue = true;
    property->shouldSerialize = _makeDefaultTest(property->defaultValue);
    return *this;
  }
  /// Tells with `predicate` (a `bool (T::*)() const` such as ShouldSerializeName, or anything
  /// invocable with a `const T&`; with no argument for a static property) whether the value of
  /// the property declared last needs persisting.
  template <class Predicate>
  TypeBuilder& ShouldSerialize(Predicate predicate) {
    auto* property = Last();
    if (property == nullptr)
      return *this;
    if constexpr (std::is_invocable_r_v<bool, const Predicate&, const T&>) {
      if (property->isStatic) {
        Refuse(property->name, u"A static property's predicate takes no object.");
        return *this;
      }
      property->shouldSerialize = [predicate = std::move(predicate)](const Object* target) {
        return static_cast<bool>(std::invoke(predicate, detail::DownCast<T>(*target)));
      };
    } else {
      static_assert(std::is_invocable_r_v<bool, const Predicate&>,
                    "the predicate takes a const T& (or nothing, for a static property)");
      property->shouldSerialize = [predicate = std::move(predicate)](const Object*) {
        return static_cast<bool>(std::invoke(predicate));
      };
    }
    return *this;
  }

  /// The description built so far.
  const detail::TypeDescription& Description() const noexcept { return _description; }

 private:
  // The property declared last; null, the refusal noted, when there is none.
  detail::PropertyDescription* Last() {
    if (_description.properties.empty()) {
      _description.refusals.emplace_back(u"A property modifier comes before any property.");
      return nullptr;
    }
    return &_description.properties.back();
  }

  void Refuse(std::u16string_view propertyName, std::u16string_view why) {
    _description.refusals.push_back(std::u16string(why) + u" (" + std::u16string(propertyName) +
                                    u")");
  }

  // The default `value` boxed for `property`; nothing, the refusal noted, for a number that is
  // not one of the property's number type.
  template <class D>
  std::optional<ObjectRef> ToDefaultObject(const detail::PropertyDescription& property, D value) {
    if constexpr (std::is_arithmetic_v<D> && !std::is_same_v<D, bool> &&
                  !std::is_same_v<D, char16_t>) {
      // A number is taken as the property's own number type, so that DefaultValue(0) suits a
      // property of any number type.
      if (!_numberDefault.box)
        return Box(value);
      if (ObjectRef boxed = _numberDefault.box(static_cast<long double>(value)))
        return boxed;
      std::array<char, 64> digits{};
      char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
      Refuse(property.name, u"The default value " + std::u16string(digits.data(), end) +
                                u" does not fit the property's type, " +
                                std::u16string(_numberDefault.typeName) + u".");
      return std::nullopt;
    } else if constexpr (std::is_convertible_v<D, ObjectRef>) {
      return ObjectRef(std::move(value));
    } else if constexpr (std::is_same_v<D, std::nullopt_t>) {
      return nullptr;
    } else if constexpr (BoxingDefined<D>) {
      return Boxing<D>::ToItem(std::move(value));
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
    // A value type that cannot be boxed stops here, with one message and nothing after it.
    if constexpr (detail::CheckPropertyValueType<V>())
      AddPropertyOf<Static, V>(name, std::move(getter), std::move(setter));
    return *this;
  }

  template <bool Static, class V, class Getter, class Setter>
  void AddPropertyOf(std::u16string_view name, Getter getter, Setter setter) {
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
    // Straight from the getter: a getter that gives a reference passes it on uncopied.
    property.read = [getter](const Object* target, ValueSink& sink) {
      if constexpr (Static) {
        Traits::Send(std::invoke(getter), sink);
      } else {
        Traits::Send(std::invoke(getter, detail::DownCast<T>(*target)), sink);
      }
    };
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
    // The number type of a number property, or of one that may be empty (std::optional).
    using N = typename detail::OptionalValue<V>::Type;
    if constexpr (std::is_arithmetic_v<N> && !std::is_same_v<N, bool> &&
                  !std::is_same_v<N, char16_t>) {
      _numberDefault.box = [](long double number) {
        return detail::HoldsNumber<N>(number) ? Boxing<N>::ToItem(static_cast<N>(number)) : nullptr;
      };
      _numberDefault.typeName = detail::NumberTypeName<N>();
    } else {
      _numberDefault = {};
    }
    _description.properties.push_back(std::move(property));
  }

  detail::TypeDescription _description;
  // Makes the persistence test against a default value for the property declared last.
  std::function<std::function<bool(const Object*)>(const ObjectRef&)> _makeDefaultTest;
  // How a number given as a default becomes a value of the property declared last, when that
  // property's values are numbers: `box` boxes it as the property's number type, or gives null
  // when the type does not hold it; `typeName` names the type. Numbers travel as long double,
  // which holds every integer and double given exactly.
  struct NumberDefault {
    ObjectRef (*box)(long double) = nullptr;
    std::u16string_view typeName;
  } _numberDefault;
};

/// Starts the registration of the class T (see TypeBuilder).
template <class T>
TypeBuilder<T> RegisterType(std::u16string_view fullName = {}) {
  return TypeBuilder<T>(fullName);
}

}  // namespace brackenmoor::platform
