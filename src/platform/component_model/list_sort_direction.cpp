/*
 * Gives a ListSortDirection as its enumerator's name, or as decimal digits when a cast has
 * produced a value that the switch does not name.
 */
#include "brackenmoor/platform/component_model/list_sort_direction.h"

#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {

std::u16string ToString(ListSortDirection direction) {
  switch (direction) {
    case ListSortDirection::Ascending:
      return u"Ascending";
    case ListSortDirection::Descending:
      return u"Descending";
  }
  return FromUtf8(std::to_string(static_cast<std::int32_t>(direction)));
}

}  // namespace brackenmoor::platform
