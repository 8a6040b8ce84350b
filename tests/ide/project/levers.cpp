// The test module liblevers.so and the types it registers.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace levers {
class Lever : public brackenmoor::platform::Object {};
class Fulcrum : public brackenmoor::platform::Object {};
// Sorts first in most cultures, last in Danish, where "aa" is the last letter.
class Aarhus : public brackenmoor::platform::Object {};
}  // namespace levers

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kLever{RegisterType<levers::Lever>().Base<Object>()};
const TypeRegistration kFulcrum{RegisterType<levers::Fulcrum>().Base<Object>()};
const TypeRegistration kAarhus{RegisterType<levers::Aarhus>().Base<Object>()};
}  // namespace
