// envdte::Project: an IDE project, its own automation object and its properties.
#pragma once

#include <memory>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform::envdte {

class Properties;

/// An IDE project, as the IDE's automation model offers it. A host overrides the private
/// members; the public ones call them, so the names Object and Properties stay free in the
/// host's class.
class BRACKENMOOR_PLATFORM_API Project : public virtual platform::Object {
 public:
  ~Project() override;

  /// The project's own automation object, whose kind depends on the kind of project: a
  /// vslangproj::VSProject for a project whose references can be listed. May be null. Raises
  /// whatever the host raises.
  ObjectRef Object() const { return ProjectObject(); }
  /// The project's property collection; null when the host offers none. Raises whatever the
  /// host raises.
  std::shared_ptr<envdte::Properties> Properties() const { return ProjectProperties(); }

 private:
  virtual ObjectRef ProjectObject() const = 0;
  virtual std::shared_ptr<envdte::Properties> ProjectProperties() const = 0;
};

}  // namespace brackenmoor::platform::envdte
