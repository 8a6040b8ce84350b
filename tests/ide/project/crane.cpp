// The test module libcrane.so and the types it registers.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace crane {
class Crane : public brackenmoor::platform::Object {};
}  // namespace crane

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kCrane{RegisterType<crane::Crane>().Base<Object>()};
}  // namespace

namespace crane {
// Called by the program wagon, so that it needs this library however it is linked.
int Reach() {
  return 40;
}
}  // namespace crane
