// PropertyDescriptor: the description of a property of a component, as data binding and design
// tools see it.
#pragma once

#include <string>
#include <string_view>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::platform {

/// The description of one property of a component: its name and traits, and reading, writing
/// and the persistence test of its value on a component. TypeDescriptor gives the descriptors
/// of registered properties; a component that describes itself (ICustomTypeDescriptor) gives
/// descriptors of its own, derived from this class. Descriptors are items of a
/// PropertyDescriptorCollection.
class BRACKENMOOR_PLATFORM_API PropertyDescriptor : public Object {
 public:
  ~PropertyDescriptor() override;

  /// The property's name.
  const std::u16string& Name() const noexcept { return _name; }
  /// Whether a property browser shows the property (MemberDescriptor.IsBrowsable). True unless
  /// the descriptor was made otherwise or a derived class says otherwise.
  virtual bool IsBrowsable() const { return _isBrowsable; }
  /// The type of the property's values, boxed (Int32 for an int, String for a text).
  virtual const Type& PropertyType() const = 0;
  /// The type of the components that have the property.
  virtual const Type& ComponentType() const = 0;
  /// Whether the property cannot be written.
  virtual bool IsReadOnly() const = 0;
  /// Whether the property's value on `component` needs persisting.
  virtual bool ShouldSerializeValue(const ObjectRef& component) const = 0;
  /// The property's value on `component`, boxed.
  virtual ObjectRef GetValue(const ObjectRef& component) const = 0;
  /// Writes `value` to the property of `component`.
  virtual void SetValue(const ObjectRef& component, const ObjectRef& value) const = 0;

  /// The name.
  std::u16string ToString() const override { return _name; }

 protected:
  /// A descriptor of the property `name`, shown in property browsers when `isBrowsable`.
  explicit PropertyDescriptor(std::u16string_view name, bool isBrowsable = true);

 private:
  std::u16string _name;
  bool _isBrowsable;
};

}  // namespace brackenmoor::platform
