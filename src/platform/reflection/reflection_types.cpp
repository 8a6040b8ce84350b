// The reflection room's types, registered so that the core library's types can be listed.
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/reflection/method_base.h"
#include "brackenmoor/platform/reflection/property_info.h"
#include "brackenmoor/platform/reflection/stack_frame.h"
#include "brackenmoor/platform/reflection/stack_trace.h"

namespace brackenmoor::platform {
namespace {

const TypeRegistration kPropertyInfo{RegisterType<PropertyInfo>()};
const TypeRegistration kMethodBase{RegisterType<MethodBase>()};
const TypeRegistration kStackFrame{RegisterType<StackFrame>()};
const TypeRegistration kStackTrace{RegisterType<StackTrace>()};

}  // namespace
}  // namespace brackenmoor::platform
