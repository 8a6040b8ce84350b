// vslangproj::References: the references of a project, in the project's order.
#pragma once

#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform::vslangproj {

/// The references of a project. Walking it gives each reference once, in the project's order,
/// as an item that is a vslangproj::Reference; its enumerator's destructor releases whatever the
/// walk holds. GetEnumerator, MoveNext and Current raise whatever the host raises.
class BRACKENMOOR_PLATFORM_API References : public virtual platform::Object,
                                            public virtual IEnumerable {
 public:
  ~References() override;
};

}  // namespace brackenmoor::platform::vslangproj
