// IServiceProvider: the services a host offers, keyed by type, as a designer hands them to the
// components it designs.
#pragma once

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::platform {

/// A source of services keyed by type. A designer implements it; the components it designs ask
/// it for the host's objects:
///   auto item = provider.GetService(Type::Of<envdte::ProjectItem>());
///   if (auto* projectItem = dynamic_cast<envdte::ProjectItem*>(item.get())) ...
class BRACKENMOOR_PLATFORM_API IServiceProvider {
 public:
  virtual ~IServiceProvider();

  /// The service keyed by `serviceType`; null when the provider offers none. The answer is the
  /// host's object and need not be of `serviceType`. Raises whatever the host raises.
  ObjectRef GetService(const Type& serviceType) const {
    return ServiceProviderGetService(serviceType);
  }

 private:
  virtual ObjectRef ServiceProviderGetService(const Type& serviceType) const = 0;
};

}  // namespace brackenmoor::platform
