// Types registered by the test module libbrackenmoor-test-widgets.so.
#pragma once

#include "brackenmoor/platform/core/object.h"

namespace widgets {

class __attribute__((visibility("default"))) Widget : public brackenmoor::platform::Object {
 public:
  class __attribute__((visibility("default"))) Part : public brackenmoor::platform::Object {};
};

class __attribute__((visibility("default"))) Gadget final : public Widget {};

/// Registered as not public.
class __attribute__((visibility("default"))) Internal : public brackenmoor::platform::Object {};

/// An address inside the module.
__attribute__((visibility("default"))) const void* ModuleAddress();

}  // namespace widgets
