// The test module libhoist.so, which loads the solver plug-in by name, and its type.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace hoist {
class Hoist : public brackenmoor::platform::Object {};
}  // namespace hoist

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kHoist{RegisterType<hoist::Hoist>().Base<Object>()};
}  // namespace
