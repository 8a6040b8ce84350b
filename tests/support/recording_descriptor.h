// A component that describes itself with descriptors that log every call, for the tests that
// assert the exact order of a copy's calls.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "brackenmoor/platform/component_model/custom_type_descriptor.h"
#include "brackenmoor/platform/component_model/property_descriptor.h"
#include "brackenmoor/platform/component_model/property_descriptor_collection.h"
#include "brackenmoor/platform/core/box.h"

namespace recording {

using namespace brackenmoor::platform;

using Log = std::vector<std::string>;

/// A component whose descriptors are its own; the collection stays changeable so that a
/// descriptor can change it during a walk.
class SelfDescribed : public Object, public ICustomTypeDescriptor {
 public:
  explicit SelfDescribed(std::string name) : name(std::move(name)) {}
  std::shared_ptr<const PropertyDescriptorCollection> GetProperties() const override {
    if (failToDescribe)
      throw std::runtime_error("no description");
    return properties;
  }

  std::string name;
  bool failToDescribe = false;
  std::shared_ptr<PropertyDescriptorCollection> properties =
      std::make_shared<PropertyDescriptorCollection>(
          std::vector<std::shared_ptr<PropertyDescriptor>>{});
};

/// What one descriptor answers, and where it fails.
struct Behaviour {
  bool browsable = true;
  bool readOnly = false;
  bool modified = true;
  bool failBrowsable = false;
  bool failReadOnly = false;
  bool failShouldSerialize = false;
  bool failGet = false;
  bool failSet = false;
  std::function<void()> onGet;  // runs inside GetValue, before it answers
};

class Descriptor final : public PropertyDescriptor {
 public:
  Descriptor(std::u16string_view name, Log& log, Behaviour behaviour)
      : PropertyDescriptor(name), _log(&log), _behaviour(std::move(behaviour)) {}

  bool IsBrowsable() const override {
    Note("IsBrowsable");
    if (_behaviour.failBrowsable)
      throw std::runtime_error("IsBrowsable fails");
    return _behaviour.browsable;
  }
  const Type& PropertyType() const override { return Type::Of<String>(); }
  const Type& ComponentType() const override { return Type::Of<SelfDescribed>(); }
  bool IsReadOnly() const override {
    Note("IsReadOnly");
    if (_behaviour.failReadOnly)
      throw std::runtime_error("IsReadOnly fails");
    return _behaviour.readOnly;
  }
  bool ShouldSerializeValue(const ObjectRef& component) const override {
    Note("ShouldSerializeValue(" + Of(component) + ")");
    if (_behaviour.failShouldSerialize)
      throw std::runtime_error("ShouldSerializeValue fails");
    return _behaviour.modified;
  }
  ObjectRef GetValue(const ObjectRef& component) const override {
    Note("GetValue(" + Of(component) + ")");
    if (_behaviour.onGet)
      _behaviour.onGet();
    if (_behaviour.failGet)
      throw std::runtime_error("GetValue fails");
    return Box(Name() + u"-value");
  }
  void SetValue(const ObjectRef& component, const ObjectRef& value) const override {
    Note("SetValue(" + Of(component) + ", " + ToUtf8(brackenmoor::platform::ToString(value)) + ")");
    if (_behaviour.failSet)
      throw std::runtime_error("SetValue fails");
  }

 private:
  static std::string Of(const ObjectRef& component) {
    const auto* self = dynamic_cast<const SelfDescribed*>(component.get());
    return self != nullptr ? self->name : "?";
  }
  void Note(const std::string& call) const { _log->push_back(ToUtf8(Name()) + "." + call); }

  Log* _log;
  Behaviour _behaviour;
};

}  // namespace recording
