// IMessageBoxPresenter: what shows a message box to the user, and the request it is given.
#pragma once

#include <string>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/dialogs/dialog_result.h"
#include "brackenmoor/platform/dialogs/message_box_buttons.h"
#include "brackenmoor/platform/dialogs/message_box_icon.h"

namespace brackenmoor::platform {

/// One message box to show: its text, caption, buttons and icon (both checked valid).
struct MessageBoxRequest {
  std::u16string text;                                ///< The message.
  std::u16string caption;                             ///< The title of the box.
  MessageBoxButtons buttons = MessageBoxButtons::OK;  ///< The buttons it offers.
  MessageBoxIcon icon = MessageBoxIcon::None;         ///< The icon beside the text.

  /// Two requests are equal when all four parts are.
  bool operator==(const MessageBoxRequest&) const = default;
};

/// Shows message boxes: a desktop dialog, a terminal prompt, a recorder for tests, or a
/// program's own.
class BRACKENMOOR_PLATFORM_API IMessageBoxPresenter {
 public:
  virtual ~IMessageBoxPresenter();
  /// Shows `request` and waits until it is answered; gives back the button chosen, or
  /// DialogResult::None when the box was given up unanswered. Where nobody can answer at all, a
  /// box with only an OK button may count as read; any other box raises
  /// InvalidOperationException.
  virtual DialogResult Show(const MessageBoxRequest& request) = 0;
};

}  // namespace brackenmoor::platform
