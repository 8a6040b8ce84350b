/*
 * Registers IBindingList and ListChangedEventArgs as types while the program's statics are
 * initialized, and holds the one out-of-line definition of the interface's destructor.
 */
#include "brackenmoor/platform/component_model/binding_list.h"

#include "brackenmoor/platform/component_model/list_changed_event_args.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::platform {

IBindingList::~IBindingList() = default;

namespace {
const TypeRegistration kIBindingList{RegisterType<IBindingList>()};
const TypeRegistration kListChangedEventArgs{RegisterType<ListChangedEventArgs>()};
}  // namespace

}  // namespace brackenmoor::platform
