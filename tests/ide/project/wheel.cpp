// The test module libwheel.so, which brings gears (and through it springs) to its users.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace wheel {
class Wheel : public brackenmoor::platform::Object {};
int Spokes() {
  return 8;
}
}  // namespace wheel

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kWheel{RegisterType<wheel::Wheel>().Base<Object>()};
}  // namespace
