/*
 * Turns a message box call into a request and hands it to whichever presenter can show it at that
 * moment. Arguments are checked first, then copied into a MessageBoxRequest, and then a presenter
 * is looked up: the one the program set, else a desktop dialog, else the terminal. The set
 * presenter is shared state behind one mutex, held while it is read or replaced but not while a
 * box is open. The enumeration helpers also serve presenters: they name values, list a box's
 * answers and refuse values outside their enumeration.
 */
#include "brackenmoor/platform/dialogs/message_box.h"

#include <mutex>
#include <string>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/dialogs/desktop_dialog_presenter.h"
#include "brackenmoor/platform/dialogs/terminal_presenter.h"

namespace brackenmoor::platform {
namespace {

// Being [[noreturn]], it can end GetDialogResults, which has no list to return for an unknown
// value.
[[noreturn]] void InvalidEnumValue(std::u16string_view parameter, int value,
                                   std::u16string_view enumeration) {
  throw ArgumentException(u"The value of argument '" + std::u16string(parameter) + u"' (" +
                              FromUtf8(std::to_string(value)) + u") is invalid for Enum type '" +
                              std::u16string(enumeration) + u"'.",
                          parameter);
}

std::u16string Number(int value) {
  return FromUtf8(std::to_string(value));
}

std::mutex& PresenterMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hands out the shared pointer itself, so callers hold PresenterMutex while they use the
// reference; null means that no presenter is set.
std::shared_ptr<IMessageBoxPresenter>& ChosenPresenter() {
  static std::shared_ptr<IMessageBoxPresenter> presenter;
  return presenter;
}

}  // namespace

IMessageBoxPresenter::~IMessageBoxPresenter() = default;

std::u16string ToString(DialogResult result) {
  switch (result) {
    case DialogResult::None:
      return u"None";
    case DialogResult::OK:
      return u"OK";
    case DialogResult::Cancel:
      return u"Cancel";
    case DialogResult::Abort:
      return u"Abort";
    case DialogResult::Retry:
      return u"Retry";
    case DialogResult::Ignore:
      return u"Ignore";
    case DialogResult::Yes:
      return u"Yes";
    case DialogResult::No:
      return u"No";
  }
  // Reached by a value cast from an integer outside the enumeration, which is named by its number
  // instead of raising.
  return Number(static_cast<int>(result));
}

std::u16string ToString(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OK:
      return u"OK";
    case MessageBoxButtons::OKCancel:
      return u"OKCancel";
    case MessageBoxButtons::AbortRetryIgnore:
      return u"AbortRetryIgnore";
    case MessageBoxButtons::YesNoCancel:
      return u"YesNoCancel";
    case MessageBoxButtons::YesNo:
      return u"YesNo";
    case MessageBoxButtons::RetryCancel:
      return u"RetryCancel";
  }
  return Number(static_cast<int>(buttons));
}

// The order matters: TerminalPresenter offers the buttons in it and takes the first as the
// default, so an empty line answers YesNoCancel with Yes.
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
  InvalidEnumValue(u"buttons", static_cast<int>(buttons), u"MessageBoxButtons");
}

std::u16string ToString(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::None:
      return u"None";
    case MessageBoxIcon::Error:
      return u"Error";
    case MessageBoxIcon::Question:
      return u"Question";
    case MessageBoxIcon::Warning:
      return u"Warning";
    case MessageBoxIcon::Information:
      return u"Information";
  }
  return Number(static_cast<int>(icon));
}

void CheckMessageBoxIcon(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::None:
    case MessageBoxIcon::Error:
    case MessageBoxIcon::Question:
    case MessageBoxIcon::Warning:
    case MessageBoxIcon::Information:
      return;
  }
  InvalidEnumValue(u"icon", static_cast<int>(icon), u"MessageBoxIcon");
}

DialogResult MessageBox::Show(TextView text, TextView caption, MessageBoxButtons buttons,
                              MessageBoxIcon icon) {
  // Both raise ArgumentException for a value outside their enumeration, so a bad argument is
  // reported before any presenter is chosen.
  GetDialogResults(buttons);
  CheckMessageBoxIcon(icon);
  const MessageBoxRequest request{std::u16string(text.value_or(u"")),
                                  std::u16string(caption.value_or(u"")), buttons, icon};
  // The lock is already released here, so a box that waits for its user does not block
  // SetPresenter; the returned pointer keeps the presenter alive until Show ends.
  return Presenter()->Show(request);
}

// Null withdraws the choice, and the next box searches for a presenter again.
void MessageBox::SetPresenter(std::shared_ptr<IMessageBoxPresenter> presenter) {
  std::lock_guard lock(PresenterMutex());
  ChosenPresenter() = std::move(presenter);
}

std::shared_ptr<IMessageBoxPresenter> MessageBox::Presenter() {
  {
    std::lock_guard lock(PresenterMutex());
    if (const auto& chosen = ChosenPresenter())
      return chosen;
  }
  // Chosen afresh for every box: a display or a dialog tool may come and go.
  if (auto desktop = DesktopDialogPresenter::Find())
    return desktop;
  static const auto terminal = std::make_shared<TerminalPresenter>();
  return terminal;
}

}  // namespace brackenmoor::platform
