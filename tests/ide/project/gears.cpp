// The test module libgears.so and the types it registers.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace gears {
// Public and top-level, so it is the one type of this module that the type listings show.
class Gear : public brackenmoor::platform::Object {
 public:
  class Tooth : public brackenmoor::platform::Object {};
};
class Lubricant : public brackenmoor::platform::Object {};
}  // namespace gears

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kGear{RegisterType<gears::Gear>().Base<Object>()};
// NestedIn makes Tooth a nested type of Gear, which keeps it out of listings of top-level types.
const TypeRegistration kTooth{
    RegisterType<gears::Gear::Tooth>().Base<Object>().NestedIn<gears::Gear>()};
const TypeRegistration kLubricant{RegisterType<gears::Lubricant>().Base<Object>().NonPublic()};
}  // namespace

namespace gears {
// Called by the program wagon, so that it needs this library however it is linked.
int Teeth() {
  return 12;
}
}  // namespace gears
