// A plug-in whose static registrations are partly refused: loading it must neither raise nor end
// the program, and listing its types names each refusal.
#include <cstdint>

#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace refused {

using brackenmoor::platform::Object;

class Fine : public Object {};

/// Registered with a default value that is not of its property's type.
class WrongDefault : public Object {
 public:
  std::int32_t Count() const { return 0; }
};

/// Registered with a default value that its byte property cannot hold.
class Narrow : public Object {
 public:
  std::uint8_t Level() const { return 44; }
};

/// Registered with the base WrongDefault, whose registration is refused.
class Heir : public WrongDefault {};

namespace {

using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;

const TypeRegistration kFine{RegisterType<Fine>().Base<Object>()};
const TypeRegistration kWrongDefault{RegisterType<WrongDefault>()
                                         .Base<Object>()
                                         .Property(u"Count", &WrongDefault::Count)
                                         .DefaultValue(u"none")};
const TypeRegistration kNarrow{
    RegisterType<Narrow>().Base<Object>().Property(u"Level", &Narrow::Level).DefaultValue(300)};
const TypeRegistration kHeir{RegisterType<Heir>().Base<WrongDefault>()};

}  // namespace
}  // namespace refused
