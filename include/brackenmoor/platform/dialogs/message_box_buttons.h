// MessageBoxButtons: the buttons that a message box offers.
#pragma once

#include <string>
#include <vector>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/dialogs/dialog_result.h"

namespace brackenmoor::platform {

/// The set of buttons of a message box.
enum class MessageBoxButtons : int {
  OK = 0,
  OKCancel = 1,
  AbortRetryIgnore = 2,
  YesNoCancel = 3,
  YesNo = 4,
  RetryCancel = 5,
};

/// The name of `buttons` ("OK", "YesNo", ...); the number for a value without a name.
BRACKENMOOR_PLATFORM_API std::u16string ToString(MessageBoxButtons buttons);

/// The answers of the buttons of `buttons`, in the order they are offered; the first is the
/// default button. Raises ArgumentException (for the parameter "buttons") for a value outside
/// the enumeration.
BRACKENMOOR_PLATFORM_API std::vector<DialogResult> GetDialogResults(MessageBoxButtons buttons);

}  // namespace brackenmoor::platform
