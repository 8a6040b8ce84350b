// vslangproj::Reference: one reference of a project to an assembly.
#pragma once

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform::vslangproj {

/// A reference of a project to an assembly.
class BRACKENMOOR_PLATFORM_API Reference : public virtual platform::Object {
 public:
  ~Reference() override;

  /// The name of the referenced assembly, as the project names it; may be null. Raises
  /// whatever the host raises.
  Text Name() const { return ReferenceName(); }

 private:
  virtual Text ReferenceName() const = 0;
};

}  // namespace brackenmoor::platform::vslangproj
