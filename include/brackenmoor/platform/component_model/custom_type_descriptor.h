// ICustomTypeDescriptor: the interface of a component that describes its own properties.
#pragma once

#include <memory>

#include "brackenmoor/platform/component_model/property_descriptor_collection.h"
#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// Implemented by a component that describes its own properties rather than letting
/// TypeDescriptor read them from its registered type. TypeDescriptor::GetProperties(component)
/// gives what GetProperties gives.
class BRACKENMOOR_PLATFORM_API ICustomTypeDescriptor {
 public:
  virtual ~ICustomTypeDescriptor();
  /// The descriptors of this component's properties, never null. May raise.
  virtual std::shared_ptr<const PropertyDescriptorCollection> GetProperties() const = 0;
};

}  // namespace brackenmoor::platform
