#include "widgets.h"

#include "brackenmoor/platform/core/type.h"

namespace widgets {
namespace {

using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;

// Gadget comes before its base on purpose: the base is described before it is registered.
const TypeRegistration kGadget{RegisterType<Gadget>().Base<Widget>()};
const TypeRegistration kWidget{RegisterType<Widget>().Base<Object>()};
const TypeRegistration kPart{RegisterType<Widget::Part>().Base<Object>().NestedIn<Widget>()};
const TypeRegistration kInternal{RegisterType<Internal>().Base<Object>().NonPublic()};

}  // namespace

const void* ModuleAddress() {
  return &kWidget;
}

}  // namespace widgets
