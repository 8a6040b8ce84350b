#include "brackenmoor/platform/dialogs/terminal_presenter.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {
namespace {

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

}  // namespace

TerminalPresenter::TerminalPresenter(int input, int output) noexcept
    : _input(input), _output(output) {}

DialogResult TerminalPresenter::Show(const MessageBoxRequest& request) {
  const std::vector<DialogResult> results = GetDialogResults(request.buttons);
  const std::u16string_view icon = ToString(request.icon);
  std::u16string box = u"\n";
  if (!icon.empty())
    box.append(u"[").append(icon).append(u"] ");
  box.append(Printable(request.caption)).append(u"\n").append(Printable(request.text));
  box.append(u"\n");

  std::u16string prompt;
  if (results.size() == 1) {
    prompt = u"Press Enter for " + std::u16string(ToString(results[0])) + u": ";
  } else {
    for (const DialogResult result : results) {
      const std::u16string_view name = ToString(result);
      prompt.append(prompt.empty() ? u"" : u" / ")
          .append(u"[")
          .append(name.substr(0, 1))
          .append(u"]")
          .append(name.substr(1));
    }
    prompt.append(u" (Enter for ").append(ToString(results[0])).append(u"): ");
  }

  if (::isatty(_input) != 1) {
    WriteAll(_output, box + u"(nobody can answer: there is no terminal to read from)\n");
    return DialogResult::None;
  }
  WriteAll(_output, box);
  for (;;) {
    WriteAll(_output, prompt);
    const Text line = ReadLine(_input);
    if (!line) {
      WriteAll(_output, u"\n(nobody answered: the input ended)\n");
      return DialogResult::None;
    }
    const std::u16string_view answer = Trim(*line);
    // A box with one button takes any line; otherwise an empty line is the default button.
    if (answer.empty() || results.size() == 1)
      return results[0];
    for (const DialogResult result : results) {
      const std::u16string_view name = ToString(result);
      if (SameLetters(answer, name) || SameLetters(answer, name.substr(0, 1)))
        return result;
    }
  }
}

}  // namespace brackenmoor::platform
