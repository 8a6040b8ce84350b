// envdte::ProjectItem: one item (a source file, a form) of an IDE project.
#pragma once

#include <memory>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform::envdte {

class Project;

/// An item of an IDE project, as the IDE's automation model offers it; a designer serves it
/// under the key Type::Of<envdte::ProjectItem>(). The IDE's interfaces share one virtual
/// platform::Object base, so a host object may implement several of them and still be one
/// item. A host overrides the private members; the public ones call them.
class BRACKENMOOR_PLATFORM_API ProjectItem : public virtual platform::Object {
 public:
  ~ProjectItem() override;

  /// The project that holds the item; null when the host knows none. Raises whatever the host
  /// raises.
  std::shared_ptr<Project> ContainingProject() const { return ProjectItemContainingProject(); }

 private:
  virtual std::shared_ptr<Project> ProjectItemContainingProject() const = 0;
};

}  // namespace brackenmoor::platform::envdte
