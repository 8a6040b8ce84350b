// DialogResult: the answer given to a message box.
#pragma once

#include <string>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// The button with which the user closed a box. None: nobody answered (the box was given up,
/// or the desktop's dialog tool could not show it).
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

/// The name of `result` ("None", "OK", "Yes", ...); the number for a value without a name.
BRACKENMOOR_PLATFORM_API std::u16string ToString(DialogResult result);

}  // namespace brackenmoor::platform
