// The test module libmachine.so and the types it registers.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace machine {
class Machine : public brackenmoor::platform::Object {};
int Chassis();
int Frame() {
  return Chassis();
}
}  // namespace machine

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kMachine{RegisterType<machine::Machine>().Base<Object>()};
}  // namespace
