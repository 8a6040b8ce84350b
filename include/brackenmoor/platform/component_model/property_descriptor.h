// PropertyDescriptor: the description of a property of a component, as data binding and design
// tools see it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "brackenmoor/platform/component_model/notify_property_changed.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/core/value_sink.h"

namespace brackenmoor::platform {

/// A value-changed listener of a property descriptor: called with the component whose value of
/// the property changed.
using ValueChangedEventHandler = std::function<void(Object& component)>;
/// The handle of one value-changed listener, given back by AddValueChanged and taken by
/// RemoveValueChanged; a default-made handle stands for none.
using ValueChangedSubscription = PropertyChangedSubscription;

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
  /// Gives the property's value on `component` to `sink` by its kind: the value that GetValue
  /// gives, as ValueSink::Take hands it over. The descriptors of registered properties read it
  /// straight from the getter, with no box for a value that the sink takes as it is; by default
  /// (a descriptor of a class derived elsewhere) it is GetValue's box, taken. Raises as GetValue
  /// does.
  virtual void ReadValue(const ObjectRef& component, ValueSink& sink) const;
  /// Writes `value` to the property of `component`.
  virtual void SetValue(const ObjectRef& component, const ObjectRef& value) const = 0;

  /// Adds `handler` as a listener of the changes of the property's value on `component`, and
  /// gives back the handle that RemoveValueChanged takes. The listeners of one component are
  /// called in the order in which they were added, as ListChanged subscribers are, after
  /// SetValue wrote to the component and, for a component that announces its changes
  /// (INotifyPropertyChanged), after each announcement that concerns the property (a write
  /// through SetValue is then shown by the component's announcement alone). A component keeps
  /// its listeners until they are removed. Safe to call from any thread.
  ValueChangedSubscription AddValueChanged(const ObjectRef& component,
                                           ValueChangedEventHandler handler) const;
  /// Removes the listener `subscription` of `component`; a handle of no current listener is
  /// ignored. Safe to call from any thread.
  void RemoveValueChanged(const Object& component, ValueChangedSubscription subscription) const;
  /// Adds `handler` as a listener of the changes of the property's value on every component,
  /// called after the listeners of the component itself whenever they would be, and after each
  /// SetValue. It costs nothing per component, which suits a listener that watches many. Safe
  /// to call from any thread.
  ValueChangedSubscription AddValueChanged(ValueChangedEventHandler handler) const;
  /// Removes the listener of every component `subscription`; a handle of no current listener is
  /// ignored. Safe to call from any thread.
  void RemoveValueChanged(ValueChangedSubscription subscription) const;

  /// The name.
  std::u16string ToString() const override { return _name; }

 protected:
  /// A descriptor of the property `name`, shown in property browsers when `isBrowsable`.
  explicit PropertyDescriptor(std::u16string_view name, bool isBrowsable = true);

  /// Calls the value-changed listeners of `component`. An error of a listener ends the
  /// delivery and reaches the caller.
  void OnValueChanged(Object& component) const;
  /// What SetValue calls after writing to `component`: OnValueChanged, unless the component
  /// announces its changes to this descriptor, whose announcement calls it.
  void OnValueWritten(Object& component) const;

 private:
  struct ValueChangedListeners;

  std::u16string _name;
  bool _isBrowsable;
  std::shared_ptr<ValueChangedListeners> _valueChanged;
};

}  // namespace brackenmoor::platform
