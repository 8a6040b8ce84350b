// The test module libpulley.so and the types it registers.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace pulley {
class Pulley : public brackenmoor::platform::Object {};
}  // namespace pulley

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kPulley{RegisterType<pulley::Pulley>().Base<Object>()};
}  // namespace
