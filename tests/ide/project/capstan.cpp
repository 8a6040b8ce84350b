// The test module libcapstan.so, which no build makes unless asked for (EXCLUDE_FROM_ALL).
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace capstan {
class Capstan : public brackenmoor::platform::Object {};
}  // namespace capstan

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kCapstan{RegisterType<capstan::Capstan>().Base<Object>()};
}  // namespace
