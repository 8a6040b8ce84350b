// A plug-in that declares types nested in themselves: listing its types must end, and name them.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace nesting {

using brackenmoor::platform::Object;

/// Registered as nested in itself.
class Itself : public Object {};
/// Registered as nested in each other, Ping first.
class Ping : public Object {};
class Pong : public Object {};
/// A sound nesting beside them.
class Outer : public Object {
 public:
  class Inner : public Object {};
};

namespace {

using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;

const TypeRegistration kItself{RegisterType<Itself>().Base<Object>().NestedIn<Itself>()};
const TypeRegistration kPing{RegisterType<Ping>().Base<Object>().NestedIn<Pong>()};
const TypeRegistration kPong{RegisterType<Pong>().Base<Object>().NestedIn<Ping>()};
const TypeRegistration kOuter{RegisterType<Outer>().Base<Object>()};
const TypeRegistration kInner{RegisterType<Outer::Inner>().Base<Object>().NestedIn<Outer>()};

}  // namespace
}  // namespace nesting
