#include "brackenmoor/platform/dialogs/terminal_presenter.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/formatting/composite_format.h"
#include "platform/dialogs/detail/platform_texts.h"

namespace brackenmoor::platform {
namespace {

using detail::ButtonWord;
using detail::IconWord;
using detail::Translate;

// The text with control characters but line feeds and tabs shown as "?", so that a text
// cannot move the cursor, change colours or send commands to the terminal.
std::u16string Printable(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if ((c < 0x20 && c != u'\n' && c != u'\t') || (c >= 0x7F && c <= 0x9F))
      c = u'?';
  }
  return out;
}

void WriteAll(int fd, std::u16string_view text) {
  const std::string bytes = ToUtf8(text);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return;  // nowhere to show it; the answer still decides
    done += static_cast<std::size_t>(written);
  }
}

// One line from `fd` without its line end; null at the end of the input.
Text ReadLine(int fd) {
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t got = ::read(fd, &c, 1);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return line.empty() ? Text() : Text(FromUtf8(line));
    if (c == '\n')
      return FromUtf8(line);
    if (line.size() < 4096)
      line += c;
  }
}

char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c | 0x20) : c;
}

bool SameLetters(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i]))
      return false;
  }
  return true;
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t' || text.front() == u'\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r'))
    text.remove_suffix(1);
  return text;
}

// A button as the prompt offers it: its word, and the letter that answers it (the word's
// first character), empty where an earlier button of the box has that letter already.
struct Button {
  DialogResult result;
  std::u16string word;
  std::u16string letter;
};

std::vector<Button> Buttons(const std::vector<DialogResult>& results) {
  std::vector<Button> buttons;
  for (const DialogResult result : results) {
    Button button{result, Printable(ButtonWord(result)), {}};
    const std::u16string_view word = button.word;
    const bool pair = word.size() > 1 && word[0] >= 0xD800 && word[0] <= 0xDBFF;
    button.letter = word.substr(0, pair ? 2 : 1);
    for (const Button& earlier : buttons) {
      if (SameLetters(earlier.letter, button.letter))
        button.letter.clear();
    }
    buttons.push_back(std::move(button));
  }
  return buttons;
}

// The answer to a box that nobody can answer, after `note` says why: a box whose one button is
// OK only informs, and counts as read; any other box asks a question that no answer may be
// made up for.
DialogResult NobodyAnswers(const std::vector<Button>& buttons, int output, std::u16string_view note,
                           std::u16string_view why) {
  WriteAll(output, std::u16string(note) + u"\n");
  if (buttons.size() == 1)
    return buttons[0].result;
  throw InvalidOperationException(
      u"A message box that asks for an answer was shown where nobody can answer it: " +
      std::u16string(why) +
      u". Show such a box only where a user can answer (a display with a dialog tool, or a "
      u"terminal on standard input), or choose an answer without asking.");
}

}  // namespace

TerminalPresenter::TerminalPresenter(int input, int output) noexcept
    : _input(input), _output(output) {}

DialogResult TerminalPresenter::Show(const MessageBoxRequest& request) {
  const std::vector<Button> buttons = Buttons(GetDialogResults(request.buttons));
  CheckMessageBoxIcon(request.icon);
  const std::u16string icon = Printable(IconWord(request.icon));
  std::u16string box = u"\n";
  if (!icon.empty())
    box.append(u"[").append(icon).append(u"] ");
  box.append(Printable(request.caption)).append(u"\n").append(Printable(request.text));
  box.append(u"\n");

  std::u16string prompt;
  if (buttons.size() == 1) {
    prompt = Format(Translate(u"Press Enter for {0}: "), Box(buttons[0].word));
  } else {
    std::u16string offered;
    for (const Button& button : buttons) {
      offered.append(offered.empty() ? u"" : u" / ");
      if (button.letter.empty())
        offered.append(button.word);
      else
        offered.append(u"[")
            .append(button.letter)
            .append(u"]")
            .append(std::u16string_view(button.word).substr(button.letter.size()));
    }
    prompt = Format(Translate(u"{0} (Enter for {1}): "), Box(offered), Box(buttons[0].word));
  }

  if (::isatty(_input) != 1) {
    WriteAll(_output, box);
    return NobodyAnswers(buttons, _output,
                         Translate(u"(nobody can answer: there is no terminal to read from)"),
                         u"there is no display, and the input is not a terminal");
  }
  WriteAll(_output, box);
  for (;;) {
    WriteAll(_output, prompt);
    const Text line = ReadLine(_input);
    if (!line) {
      return NobodyAnswers(buttons, _output,
                           u"\n" + Translate(u"(nobody answered: the input ended)"),
                           u"the input ended before an answer");
    }
    const std::u16string_view answer = Trim(*line);
    // A box with one button takes any line; otherwise an empty line is the default button.
    if (answer.empty() || buttons.size() == 1)
      return buttons[0].result;
    for (const Button& button : buttons) {
      if (SameLetters(answer, button.word) ||
          (!button.letter.empty() && SameLetters(answer, button.letter)))
        return button.result;
    }
  }
}

}  // namespace brackenmoor::platform
