// ListSortDirection: the direction of a sort that a bindable list may be asked to apply.
#pragma once

#include <cstdint>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// The direction of a sort.
enum class ListSortDirection : std::int32_t {
  Ascending = 0,   ///< Smallest first.
  Descending = 1,  ///< Largest first.
};

}  // namespace brackenmoor::platform
