// TerminalPresenter: message boxes as prompts on a terminal.
#pragma once

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/dialogs/message_box_presenter.h"

namespace brackenmoor::platform {

/// Writes the box to `output` and, when `input` is a terminal, reads the answer from it: the
/// first letter or the word of a button, or an empty line for the first button (any line for a
/// box with one button). The prompt, the buttons' words, the icon's name and the notes are in
/// the user's language (CultureInfo::CurrentUICultures(), from the catalogs of the domain
/// "brackenmoor-platform"; English where there is none), and so are the letters: "[O]ui /
/// [N]on" in French. A letter that an earlier button of the box starts with too is not offered;
/// that button is answered by its word. When `input` is not a terminal, or it ends before an
/// answer, nobody can answer: the box is still written, with a note, and Show returns at once. A
/// box with only an OK button then counts as read (DialogResult::OK); any other box raises
/// InvalidOperationException, since no answer may be made up for it. Control characters in the
/// texts are written as "?", so a text cannot drive the terminal.
class BRACKENMOOR_PLATFORM_API TerminalPresenter final : public IMessageBoxPresenter {
 public:
  /// A presenter on the file descriptors `input` and `output` (standard input and standard
  /// error unless given); it does not own them.
  explicit TerminalPresenter(int input = 0, int output = 2) noexcept;

  /// Prompts for `request` as described for the class. Raises InvalidOperationException for a
  /// box with more than one button that nobody can answer.
  DialogResult Show(const MessageBoxRequest& request) override;

 private:
  int _input;
  int _output;
};

}  // namespace brackenmoor::platform
