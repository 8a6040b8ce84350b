// DesktopDialogPresenter: message boxes as real dialogs of the desktop's dialog tool.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/dialogs/message_box_presenter.h"

namespace brackenmoor::platform {

/// Shows each box as a graphical dialog by running a dialog tool (zenity or kdialog) with an
/// argument vector, without a shell; markup in the texts is shown as it stands.
class BRACKENMOOR_PLATFORM_API DesktopDialogPresenter final : public IMessageBoxPresenter {
 public:
  /// The most bytes of one argument, the one after "--text=" included: 32 pages of 4 KiB less
  /// the terminating null, the most the kernel takes for one argument.
  static constexpr std::size_t kMaxArgumentBytes = 32 * 4096 - 1;

  /// The dialog tools understood.
  enum class Tool { Zenity, KDialog };

  /// A presenter that runs `program` as a dialog tool of the kind `tool`. With a `timeout`
  /// above zero, a box not answered within it is closed and answered DialogResult::None.
  DesktopDialogPresenter(Tool tool, std::filesystem::path program,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

  /// The presenter for this session's desktop: null unless DISPLAY or WAYLAND_DISPLAY is set
  /// and zenity or kdialog (in that order) is an executable file on the PATH.
  static std::shared_ptr<DesktopDialogPresenter> Find();

  /// The argument vector, program first, that shows `request`. The buttons are labelled with
  /// their words in the user's language (CultureInfo::CurrentUICultures(), from the catalogs of
  /// the domain "brackenmoor-platform"; English where there is none). Neither tool reads a box's
  /// texts from a file or its input, so they go as arguments: a null character in them shows as
  /// U+FFFD, and a text whose argument would pass the kernel's limit for one argument (128 KiB
  /// less one byte, kMaxArgumentBytes) is cut after a whole character and ends with "…", so
  /// that the box is always shown.
  std::vector<std::string> Arguments(const MessageBoxRequest& request) const;

  /// Runs the tool for `request` and waits for it; gives back the button chosen (a box with
  /// one button closed by other means counts as that button), or DialogResult::None when the
  /// timeout passed or the tool did not answer (it could not start or open the display, failed,
  /// or was ended by a signal).
  DialogResult Show(const MessageBoxRequest& request) override;

 private:
  Tool _tool;
  std::filesystem::path _program;
  std::chrono::milliseconds _timeout;
};

}  // namespace brackenmoor::platform
