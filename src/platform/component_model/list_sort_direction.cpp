#include "brackenmoor/platform/component_model/list_sort_direction.h"

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enum_names.h"

namespace brackenmoor::platform {
namespace {

constexpr EnumName<ListSortDirection> kNames[] = {
    {ListSortDirection::Ascending, u"Ascending"},
    {ListSortDirection::Descending, u"Descending"},
};

}  // namespace

std::u16string ToString(ListSortDirection direction) {
  return EnumToString(direction, kNames);
}

// The box of a value, instantiated here so that its class is registered with this module.
template class Boxed<ListSortDirection>;

}  // namespace brackenmoor::platform
