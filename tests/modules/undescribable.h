// Types registered by the test module libbrackenmoor-test-undescribable.so, some of which cannot
// be described: their base or declaring type is registered by no module.
#pragma once

#include "brackenmoor/platform/core/object.h"

#define UNDESCRIBABLE_API __attribute__((visibility("default")))

namespace undescribable {

class UNDESCRIBABLE_API Fine : public brackenmoor::platform::Object {};
/// Never registered.
class UNDESCRIBABLE_API Orphan : public brackenmoor::platform::Object {};
/// Registered with the base Orphan.
class UNDESCRIBABLE_API Broken : public Orphan {};
/// Registered with the base Broken, whose own base is not registered.
class UNDESCRIBABLE_API Heir : public Broken {};
/// Never registered; its nested class is.
class UNDESCRIBABLE_API Lost {
 public:
  class UNDESCRIBABLE_API Inner : public brackenmoor::platform::Object {};
};
class UNDESCRIBABLE_API Later : public Fine {};

/// An address inside the module.
UNDESCRIBABLE_API const void* ModuleAddress();

}  // namespace undescribable
