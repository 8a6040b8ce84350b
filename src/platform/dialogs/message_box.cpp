/*
 * Shows message boxes through an interchangeable presenter and holds the rules for their buttons
 * and icons. MessageBox::Show checks its arguments, packs them into a request and passes it to the
 * presenter that was set, else to a desktop dialog tool, else to the terminal. The presenter that
 * was set is shared by the whole process and guarded by one mutex.
 */
#include "brackenmoor/platform/dialogs/message_box.h"

#include <mutex>
#include <string>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/dialogs/desktop_dialog_presenter.h"
#include "brackenmoor/platform/dialogs/terminal_presenter.h"
#include "platform/dialogs/detail/dialog_names.h"

namespace brackenmoor::platform {
namespace {

template <class Enum>
[[noreturn]] void InvalidEnumValue(std::u16string_view parameter, Enum value,
                                   std::u16string_view enumeration) {
  throw ArgumentException(u"The value of argument '" + std::u16string(parameter) + u"' (" +
                              EnumNumber(value) + u") is invalid for Enum type '" +
                              std::u16string(enumeration) + u"'.",
                          parameter);
}

constexpr EnumName<MessageBoxButtons> kButtonsNames[] = {
    {MessageBoxButtons::OK, u"OK"},
    {MessageBoxButtons::OKCancel, u"OKCancel"},
    {MessageBoxButtons::AbortRetryIgnore, u"AbortRetryIgnore"},
    {MessageBoxButtons::YesNoCancel, u"YesNoCancel"},
    {MessageBoxButtons::YesNo, u"YesNo"},
    {MessageBoxButtons::RetryCancel, u"RetryCancel"},
};

std::mutex& PresenterMutex() {
  static std::mutex mutex;
  return mutex;
}

// Read and written only while PresenterMutex is held; null means that none was set.
std::shared_ptr<IMessageBoxPresenter>& ChosenPresenter() {
  static std::shared_ptr<IMessageBoxPresenter> presenter;
  return presenter;
}

}  // namespace

IMessageBoxPresenter::~IMessageBoxPresenter() = default;

std::u16string ToString(DialogResult result) {
  return EnumToString(result, detail::kDialogResultNames);
}

std::u16string ToString(MessageBoxButtons buttons) {
  return EnumToString(buttons, kButtonsNames);
}

// The order matters: DesktopDialogPresenter labels the buttons and decodes the tool's exit code by
// position in this list. For YesNoCancel, exit code 2 from kdialog gives Cancel. The last entry is
// also the answer when a zenity box ends with code 1 and writes no label.
std::vector<DialogResult> GetDialogResults(MessageBoxButtons buttons) {
  using R = DialogResult;
  switch (buttons) {
    case MessageBoxButtons::OK:
      return {R::OK};
    case MessageBoxButtons::OKCancel:
      return {R::OK, R::Cancel};
    case MessageBoxButtons::AbortRetryIgnore:
      return {R::Abort, R::Retry, R::Ignore};
    case MessageBoxButtons::YesNoCancel:
      return {R::Yes, R::No, R::Cancel};
    case MessageBoxButtons::YesNo:
      return {R::Yes, R::No};
    case MessageBoxButtons::RetryCancel:
      return {R::Retry, R::Cancel};
  }
  // Reached only by a number cast to the enumeration that matches no case above.
  InvalidEnumValue(u"buttons", buttons, u"MessageBoxButtons");
}

std::u16string ToString(MessageBoxIcon icon) {
  return EnumToString(icon, detail::kMessageBoxIconNames);
}

void CheckMessageBoxIcon(MessageBoxIcon icon) {
  if (!FindEnumName(icon, detail::kMessageBoxIconNames))
    InvalidEnumValue(u"icon", icon, u"MessageBoxIcon");
}

DialogResult MessageBox::Show(TextView text, TextView caption, MessageBoxButtons buttons,
                              MessageBoxIcon icon) {
  // Both raise ArgumentException for a value outside their enumeration, so a bad argument is
  // reported before any presenter is chosen.
  GetDialogResults(buttons);
  CheckMessageBoxIcon(icon);
  const MessageBoxRequest request{std::u16string(text.value_or(u"")),
                                  std::u16string(caption.value_or(u"")), buttons, icon};
  // The lock is already released here, so an open box does not block SetPresenter. The returned
  // pointer keeps the presenter alive until its Show returns, even if another thread replaces it
  // meanwhile.
  return Presenter()->Show(request);
}

void MessageBox::SetPresenter(std::shared_ptr<IMessageBoxPresenter> presenter) {
  std::lock_guard lock(PresenterMutex());
  // Setting null brings back the automatic choice in Presenter.
  ChosenPresenter() = std::move(presenter);
}

std::shared_ptr<IMessageBoxPresenter> MessageBox::Presenter() {
  {
    std::lock_guard lock(PresenterMutex());
    // The returned copy is made before the lock is released, so a concurrent SetPresenter cannot
    // change the pointer while it is being copied.
    if (const auto& chosen = ChosenPresenter())
      return chosen;
  }
  // Chosen afresh for every box: a display or a dialog tool may come and go.
  if (auto desktop = DesktopDialogPresenter::Find())
    return desktop;
  static const auto terminal = std::make_shared<TerminalPresenter>();
  return terminal;
}

// The box of a value, instantiated here so that its class is registered with this module.
template class Boxed<DialogResult>;
template class Boxed<MessageBoxButtons>;
template class Boxed<MessageBoxIcon>;

}  // namespace brackenmoor::platform
