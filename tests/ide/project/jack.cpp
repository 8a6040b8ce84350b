// The test module libjack.so, which loads the faulty plug-ins fault, flare and stall.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace jack {
class Jack : public brackenmoor::platform::Object {};
}  // namespace jack

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kJack{RegisterType<jack::Jack>().Base<Object>()};
}  // namespace
