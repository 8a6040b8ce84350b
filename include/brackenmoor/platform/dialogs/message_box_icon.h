// MessageBoxIcon: the symbol that a message box shows beside its text.
#pragma once

#include <string_view>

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

/// The name of `icon`: "Error", "Question", "Warning", "Information", or "" for None. Raises
/// ArgumentException (for the parameter "icon") for a value outside the enumeration.
BRACKENMOOR_PLATFORM_API std::u16string_view ToString(MessageBoxIcon icon);

}  // namespace brackenmoor::platform
