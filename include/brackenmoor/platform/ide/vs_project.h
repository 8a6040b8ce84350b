// vslangproj::VSProject: the automation object of a project whose references can be listed.
#pragma once

#include <memory>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform::vslangproj {

class References;

/// The automation object (envdte::Project::Object) of a project whose references can be listed.
class BRACKENMOOR_PLATFORM_API VSProject : public virtual platform::Object {
 public:
  ~VSProject() override;

  /// The project's references; null when the host offers none. Raises whatever the host raises.
  std::shared_ptr<vslangproj::References> References() const { return VSProjectReferences(); }

 private:
  virtual std::shared_ptr<vslangproj::References> VSProjectReferences() const = 0;
};

}  // namespace brackenmoor::platform::vslangproj
