// The test program wagon: it links wheel and crane, and uses what the link interfaces of wheel
// bring along (gears, springs), so that the linker records every one of them.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace wheel {
int Spokes();
}
namespace gears {
int Teeth();
}
namespace springs {
int Coils();
}
namespace crane {
int Reach();
}

int main() {
  const auto& type = brackenmoor::platform::Type::Of<brackenmoor::platform::Object>();
  return (wheel::Spokes() + gears::Teeth() + springs::Coils() + crane::Reach()) > 0 &&
                 !type.FullName().empty()
             ? 0
             : 1;
}
