// envdte::Property: one named property of an IDE object.
#pragma once

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform::envdte {

/// A property of an IDE object.
class BRACKENMOOR_PLATFORM_API Property : public virtual platform::Object {
 public:
  ~Property() override;

  /// The property's value, of whatever kind the property holds (a boxed text, a boxed number,
  /// a host object, null). Raises whatever the host raises.
  ObjectRef Value() const { return PropertyValue(); }

 private:
  virtual ObjectRef PropertyValue() const = 0;
};

}  // namespace brackenmoor::platform::envdte
