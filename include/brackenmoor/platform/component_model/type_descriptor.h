// TypeDescriptor: the component-description service that lists a component's properties.
#pragma once

#include <memory>

#include "brackenmoor/platform/component_model/property_descriptor_collection.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/reflection/property_info.h"

namespace brackenmoor::platform {

/// Lists the property descriptors of components and types. Static members only.
///
///   for (const PropertyDescriptor& property : *TypeDescriptor::GetProperties(widget))
///     if (property.IsBrowsable()) show(property.Name(), property.GetValue(widget));
class BRACKENMOOR_PLATFORM_API TypeDescriptor final {
 public:
  TypeDescriptor() = delete;

  /// The property descriptors of `component`: those that it gives itself when it implements
  /// ICustomTypeDescriptor (whatever that raises passes unchanged), otherwise those of its
  /// runtime type (see GetProperties(const Type&)). Raises ArgumentNullException for null.
  static std::shared_ptr<const PropertyDescriptorCollection> GetProperties(
      const ObjectRef& component);
  /// The descriptors of the public instance properties of `type` and its base types, in the
  /// order of Type::GetProperties, one per name: a base's property hidden by a derived one of
  /// the same name is left out. The collection is read-only and made once per type (again
  /// only when a registration since then changed what the type lists). Never raises.
  static std::shared_ptr<const PropertyDescriptorCollection> GetProperties(const Type& type);

  /// A descriptor that reads and writes `property` (which must be an instance property):
  /// IsBrowsable, IsReadOnly (no setter), ShouldSerializeValue, GetValue and SetValue as the
  /// PropertyInfo's.
  static std::shared_ptr<PropertyDescriptor> CreateProperty(const PropertyInfo& property);
};

}  // namespace brackenmoor::platform
