// The test module libplugin.so and the types it registers.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace plugin {
class Plugin : public brackenmoor::platform::Object {};
}  // namespace plugin

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kPlugin{RegisterType<plugin::Plugin>().Base<Object>()};
}  // namespace
