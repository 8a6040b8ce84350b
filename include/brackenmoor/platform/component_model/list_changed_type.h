// ListChangedType: the kind of change that a list-change notification reports.
#pragma once

#include <cstdint>
#include <string>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// The kind of a list change.
enum class ListChangedType : std::int32_t {
  Reset = 0,        ///< The list changed so much that watchers read it again; index 0.
  ItemAdded = 1,    ///< An item was added or inserted at the index.
  ItemDeleted = 2,  ///< The item at the index was removed.
  ItemMoved =
      3,  ///< An item moved to the index (part of the contract; the collections never raise it).
  ItemChanged = 4,  ///< The item at the index was replaced.
};

/// The name of `type` ("Reset", "ItemAdded", ...); the number for a value without a name.
BRACKENMOOR_PLATFORM_API std::u16string ToString(ListChangedType type);

}  // namespace brackenmoor::platform
