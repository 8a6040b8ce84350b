#include "brackenmoor/platform/component_model/list_changed_type.h"

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enum_names.h"

namespace brackenmoor::platform {
namespace {

constexpr EnumName<ListChangedType> kNames[] = {
    {ListChangedType::Reset, u"Reset"},
    {ListChangedType::ItemAdded, u"ItemAdded"},
    {ListChangedType::ItemDeleted, u"ItemDeleted"},
    {ListChangedType::ItemMoved, u"ItemMoved"},
    {ListChangedType::ItemChanged, u"ItemChanged"},
};

}  // namespace

std::u16string ToString(ListChangedType type) {
  return EnumToString(type, kNames);
}

// The box of a value, instantiated here so that its class is registered with this module.
template class Boxed<ListChangedType>;

}  // namespace brackenmoor::platform
