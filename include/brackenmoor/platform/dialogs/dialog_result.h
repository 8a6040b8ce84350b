// DialogResult: the answer given to a message box.
#pragma once

#include <string_view>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// The button with which the user closed a box. None: nobody answered (no display and no
/// terminal, or the box was given up).
enum class DialogResult : int {
  None = 0,
  OK = 1,
  Cancel = 2,
  Abort = 3,
  Retry = 4,
  Ignore = 5,
  Yes = 6,
  No = 7,
};

/// The name of `result` ("OK", "Yes", ...), which is also its button's label; "None" for None
/// and for a value outside the enumeration.
BRACKENMOOR_PLATFORM_API std::u16string_view ToString(DialogResult result) noexcept;

}  // namespace brackenmoor::platform
