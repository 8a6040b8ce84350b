// The test module libsprings.so and the types it registers.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace springs {
class Spring : public brackenmoor::platform::Object {};
}  // namespace springs

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kSpring{RegisterType<springs::Spring>().Base<Object>()};
}  // namespace

namespace springs {
// Called by the program wagon, so that it needs this library however it is linked.
int Coils() {
  return 3;
}
}  // namespace springs
