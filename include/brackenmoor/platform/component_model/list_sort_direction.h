// ListSortDirection: the direction of a sort that a bindable list may be asked to apply.
#pragma once

#include <cstdint>
#include <string>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// The direction of a sort.
enum class ListSortDirection : std::int32_t {
  Ascending = 0,   ///< Smallest first.
  Descending = 1,  ///< Largest first.
};

/// The name of `direction` ("Ascending" or "Descending"); the number for a value without a
/// name.
BRACKENMOOR_PLATFORM_API std::u16string ToString(ListSortDirection direction);

}  // namespace brackenmoor::platform
