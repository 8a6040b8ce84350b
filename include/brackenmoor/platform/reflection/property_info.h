// PropertyInfo: one registered property of a type, read and written with boxed values.
#pragma once

#include <string>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/core/value_sink.h"

namespace brackenmoor::platform {

/// The description of one property that a type registered (see TypeBuilder::Property). There
/// is one PropertyInfo per registered property for the whole program; it is never destroyed and
/// is compared by address. Values pass boxed, as Boxing boxes them: an int property gives and
/// takes an Int32, a text property (std::u16string or UTF-8 std::string) a String, an
/// enumeration property its Boxed<E>, a std::optional property its value's box or null, an
/// object property the object.
///
///   const PropertyInfo* name = Type::Of<Widget>().GetProperties()[0];
///   name->SetValue(widget, Box(u"knob"));
///   Unbox<std::u16string>(name->GetValue(widget));   // u"knob"
class BRACKENMOOR_PLATFORM_API PropertyInfo final {
 public:
  PropertyInfo(const PropertyInfo&) = delete;
  PropertyInfo& operator=(const PropertyInfo&) = delete;

  /// The property's name, as registered (case kept).
  const std::u16string& Name() const noexcept { return _description.name; }
  /// The type of the property's values, boxed: Int32 for an int, String for a text, the class
  /// of an object.
  const Type& PropertyType() const;
  /// The type that registered the property.
  const Type& DeclaringType() const noexcept { return *_declaringType; }
  /// Whether the value can be read: always, every property has a getter.
  bool CanRead() const noexcept { return true; }
  /// Whether the value can be written: whether a setter was registered.
  bool CanWrite() const noexcept { return static_cast<bool>(_description.set); }
  /// Whether the property is static.
  bool IsStatic() const noexcept { return _description.isStatic; }
  /// Whether the property is public.
  bool IsPublic() const noexcept { return _description.isPublic; }
  /// Whether design tools show the property (true unless registered otherwise).
  bool IsBrowsable() const noexcept { return _description.isBrowsable; }
  /// The registered default value (boxed; null for a null default); null when there is none.
  const ObjectRef& DefaultValue() const noexcept { return _description.defaultValue; }
  /// Whether a default value was registered.
  bool HasDefaultValue() const noexcept { return _description.hasDefaultValue; }

  /// The value on `target` (ignored for a static property), boxed. Raises TargetException for
  /// a null target of an instance property and for a target of a type that does not have the
  /// property; whatever the getter raises passes unchanged.
  ObjectRef GetValue(const ObjectRef& target) const;
  /// Gives the value on `target` (ignored for a static property) to `sink` by its kind, as
  /// ValueSink::Take gives what GetValue gives, but read straight from the getter: no box is
  /// made for a value that the sink takes as it is. Raises as GetValue does.
  void ReadValue(const ObjectRef& target, ValueSink& sink) const;
  /// Writes `value` to the property of `target` (ignored for a static property). Raises
  /// ArgumentException when the property has no setter, or when `value` is not of the
  /// property's type (the message names both types; null is refused for a plain value);
  /// TargetException as GetValue does; whatever the setter raises passes unchanged.
  void SetValue(const ObjectRef& target, const ObjectRef& value) const;
  /// Whether the value on `target` needs persisting: by the registered predicate, or by
  /// comparison with the default value, or always when neither was registered. Raises as
  /// GetValue does.
  bool ShouldSerializeValue(const ObjectRef& target) const;

  /// The value type's name and the property's name, as in "Int32 Count".
  std::u16string ToString() const;

  /// Made by the registration of the declaring type (see detail::MakePropertyInfo).
  PropertyInfo(const Type& declaringType, detail::PropertyDescription description);

 private:
  void CheckTarget(const Object* target) const;

  const Type* _declaringType;
  detail::PropertyDescription _description;
};

}  // namespace brackenmoor::platform
