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
