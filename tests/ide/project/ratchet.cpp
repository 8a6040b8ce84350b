// The test module libratchet.so and the types it registers.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace ratchet {
class Ratchet : public brackenmoor::platform::Object {};
}  // namespace ratchet

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kRatchet{RegisterType<ratchet::Ratchet>().Base<Object>()};
}  // namespace
