/*
 * Gives the interface's defaulted destructor its one out-of-line definition.
 */
#include "brackenmoor/platform/binding_list.h"

namespace brackenmoor::platform {

IBindingList::~IBindingList() = default;

}  // namespace brackenmoor::platform
