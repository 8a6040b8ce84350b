// MessageBoxIcon: the symbol that a message box shows beside its text.
#pragma once

#include <string>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// The icon of a message box. Several names share a value, as the platform's do.
enum class MessageBoxIcon : int {
  None = 0,
  Hand = 16,
  Stop = 16,
  Error = 16,
  Question = 32,
  Exclamation = 48,
  Warning = 48,
  Asterisk = 64,
  Information = 64,
};

/// The name of `icon`: "None", "Error", "Question", "Warning" or "Information" (of the names
/// that share a value, the one this library uses); the number for a value without a name.
BRACKENMOOR_PLATFORM_API std::u16string ToString(MessageBoxIcon icon);

/// Raises ArgumentException (for the parameter "icon") for a value outside the enumeration.
BRACKENMOOR_PLATFORM_API void CheckMessageBoxIcon(MessageBoxIcon icon);

}  // namespace brackenmoor::platform
