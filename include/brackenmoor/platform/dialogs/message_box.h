// MessageBox: a modal box with a text, a caption, buttons and an icon.
#pragma once

#include <memory>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/dialogs/dialog_result.h"
#include "brackenmoor/platform/dialogs/message_box_buttons.h"
#include "brackenmoor/platform/dialogs/message_box_icon.h"
#include "brackenmoor/platform/dialogs/message_box_presenter.h"

namespace brackenmoor::platform {

/// Shows message boxes through the program's chosen presenter, or else through the desktop's
/// dialog tool (when a display is set and zenity or kdialog is on the PATH), or else on the
/// terminal.
class BRACKENMOOR_PLATFORM_API MessageBox final {
 public:
  MessageBox() = delete;

  /// Shows a box with `text` and `caption` (null shows as empty), `buttons` and `icon`, and
  /// blocks until it is closed. Gives back the button chosen (DialogResult::None for a box that
  /// the desktop's dialog tool gave up or could not show). Where nobody can answer (no desktop and
  /// no terminal), a box with only an OK button is written to standard error and answered OK, and
  /// any other box raises InvalidOperationException. Raises ArgumentException for a `buttons` or
  /// `icon` value outside its enumeration, and whatever the presenter raises. The texts may be
  /// UTF-8 (see TextView): ill-formed UTF-8 raises ArgumentException before any box.
  static DialogResult Show(TextView text, TextView caption, MessageBoxButtons buttons,
                           MessageBoxIcon icon);

  /// Makes `presenter` show every box from now on, for every thread; null goes back to the
  /// automatic choice.
  static void SetPresenter(std::shared_ptr<IMessageBoxPresenter> presenter);
  /// The presenter that the next box is shown by: the one set, or the automatic choice.
  static std::shared_ptr<IMessageBoxPresenter> Presenter();
};

}  // namespace brackenmoor::platform
