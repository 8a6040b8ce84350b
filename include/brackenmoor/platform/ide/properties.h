// envdte::Properties: the named properties of an IDE object.
#pragma once

#include <memory>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform::envdte {

class Property;

/// The properties of an IDE object (a project, say), looked up by an index: a boxed text names
/// a property.
class BRACKENMOOR_PLATFORM_API Properties : public virtual platform::Object {
 public:
  ~Properties() override;

  /// The property that `index` names. A host gives null or raises an error for a property it
  /// does not have, as it sees fit; it raises whatever else it raises.
  std::shared_ptr<Property> Item(const ObjectRef& index) const { return PropertiesItem(index); }

 private:
  virtual std::shared_ptr<Property> PropertiesItem(const ObjectRef& index) const = 0;
};

}  // namespace brackenmoor::platform::envdte
