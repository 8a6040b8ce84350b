/*
 * Turns a ListChangedType into its enumerator's name; a value outside the five named ones falls
 * past the switch and comes out as decimal digits, so a cast 42 gives "42".
 */
#include "brackenmoor/platform/component_model/list_changed_type.h"

#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {

std::u16string ToString(ListChangedType type) {
  switch (type) {
    case ListChangedType::Reset:
      return u"Reset";
    case ListChangedType::ItemAdded:
      return u"ItemAdded";
    case ListChangedType::ItemDeleted:
      return u"ItemDeleted";
    case ListChangedType::ItemMoved:
      return u"ItemMoved";
    case ListChangedType::ItemChanged:
      return u"ItemChanged";
  }
  return FromUtf8(std::to_string(static_cast<std::int32_t>(type)));
}

}  // namespace brackenmoor::platform
