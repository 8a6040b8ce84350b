/*
 * Registers, as the module loads, a mix of types: Fine and Later have complete base chains, while
 * the others lead to Orphan or Lost.
 */
#include "undescribable.h"

#include "brackenmoor/platform/core/type.h"

namespace undescribable {
namespace {

using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;

const TypeRegistration kFine{RegisterType<Fine>().Base<Object>()};
const TypeRegistration kBroken{RegisterType<Broken>().Base<Orphan>()};
const TypeRegistration kHeir{RegisterType<Heir>().Base<Broken>()};
const TypeRegistration kInner{RegisterType<Lost::Inner>().Base<Object>().NestedIn<Lost>()};
// Follows the broken ones, so a listing that stopped at the first of them would miss it.
const TypeRegistration kLater{RegisterType<Later>().Base<Fine>()};

}  // namespace

const void* ModuleAddress() {
  return &kFine;
}

}  // namespace undescribable
