#include "brackenmoor/platform/dialogs/desktop_dialog_presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

#include "brackenmoor/platform/core/text.h"
#include "platform/dialogs/detail/platform_texts.h"

extern char** environ;

namespace brackenmoor::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How a finished tool ended: its exit code and what it wrote to its standard output and
// standard error.
struct Outcome {
  int exitCode;
  std::string output;
  std::string errors;
};

// Closes a file descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) noexcept : _fd(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const noexcept { return _fd; }
  void Close() noexcept {
    if (_fd >= 0)
      ::close(_fd);
    _fd = -1;
  }

 private:
  int _fd;
};

// Runs `args` (program first) without a shell, input from /dev/null, and gathers its output
// and errors. Null when it could not start, was ended by a signal, or outlived
// `timeout` (then it is killed).
std::optional<Outcome> Run(const std::vector<std::string>& args,
                           std::chrono::milliseconds timeout) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return std::nullopt;
  Descriptor readEnd(fds[0]);
  Descriptor writeEnd(fds[1]);
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return std::nullopt;
  Descriptor errorReadEnd(fds[0]);
  Descriptor errorWriteEnd(fds[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), 1);
  posix_spawn_file_actions_adddup2(&actions, errorWriteEnd.Get(), 2);
  std::vector<char*> argv;
  for (const auto& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  writeEnd.Close();
  errorWriteEnd.Close();
  if (spawned != 0)
    return std::nullopt;

  const bool timed = timeout.count() > 0;
  const auto deadline = Clock::now() + timeout;
  auto remaining = [&] {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
  };
  auto giveUp = [&]() -> std::optional<Outcome> {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
  };

  Outcome outcome{0, {}, {}};
  pollfd pollers[2] = {{readEnd.Get(), POLLIN, 0}, {errorReadEnd.Get(), POLLIN, 0}};
  std::string* sinks[2] = {&outcome.output, &outcome.errors};
  while (pollers[0].fd >= 0 || pollers[1].fd >= 0) {
    const int ready = ::poll(pollers, 2, timed ? remaining() : -1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0)
      return giveUp();
    for (int i = 0; i < 2; ++i) {
      if (pollers[i].fd < 0 || pollers[i].revents == 0)
        continue;
      char buffer[512];
      const ssize_t got = ::read(pollers[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0) {
        pollers[i].fd = -1;  // poll skips it from now on
      } else if (sinks[i]->size() < 65536) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, timed ? WNOHANG : 0);
    if (done == pid)
      break;
    if (done < 0 && errno == EINTR)
      continue;
    if (done < 0)
      return std::nullopt;
    if (remaining() == 0)
      return giveUp();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!WIFEXITED(status))
    return std::nullopt;
  outcome.exitCode = WEXITSTATUS(status);
  return outcome;
}

constexpr std::size_t kMaxArgumentBytes = DesktopDialogPresenter::kMaxArgumentBytes;
constexpr std::string_view kEllipsis = "\u2026";

// One argument for the tool: `prefix`, `text` in UTF-8, `suffix`. A null character, which an
// argument cannot hold, shows as U+FFFD; with `richText`, markup characters are escaped and line
// breaks written as "<br>". A text too long for one argument is cut after a whole character
// and ends with an ellipsis.
std::string ToolArgument(std::string_view prefix, std::u16string_view text,
                         std::string_view suffix = {}, bool richText = false) {
  std::string out(prefix);
  const std::size_t budget = kMaxArgumentBytes - suffix.size();
  std::size_t cut = out.size();  // where to cut so that the ellipsis still fits
  std::string piece;
  for (std::size_t i = 0; i < text.size();) {
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    const std::u16string_view unit = text.substr(i, pair ? 2 : 1);
    i += unit.size();
    piece = unit[0] == u'\0' ? "\uFFFD" : ToUtf8(unit);
    if (richText) {
      switch (unit[0]) {
        case u'&':
          piece = "&amp;";
          break;
        case u'<':
          piece = "&lt;";
          break;
        case u'>':
          piece = "&gt;";
          break;
        case u'"':
          piece = "&quot;";
          break;
        case u'\n':
          piece = "<br>";
          break;
        default:
          break;
      }
    }
    if (piece.size() > budget - out.size()) {
      out.resize(cut);
      out += kEllipsis;
      break;
    }
    out += piece;
    if (out.size() + kEllipsis.size() <= budget)
      cut = out.size();
  }
  return out += suffix;
}

// A button's label: its word in the user's language.
std::string Label(std::string_view prefix, DialogResult result) {
  return ToolArgument(prefix, detail::ButtonWord(result));
}

// Text for a tool that may take it as rich text: wrapped so that it is always taken as rich
// text, with every markup character escaped, so that it shows as it stands.
std::string LiteralRichText(std::u16string_view text) {
  return ToolArgument("<qt>", text, "</qt>", true);
}

std::string ZenityIconName(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Error:
      return "dialog-error";
    case MessageBoxIcon::Warning:
      return "dialog-warning";
    case MessageBoxIcon::Information:
      return "dialog-information";
    case MessageBoxIcon::Question:
      return "dialog-question";
    case MessageBoxIcon::None:
      break;
  }
  return {};
}

std::vector<std::string> ZenityArguments(const MessageBoxRequest& request,
                                         const std::vector<DialogResult>& results) {
  std::vector<std::string> args;
  if (results.size() == 1) {
    args.push_back(request.icon == MessageBoxIcon::Error     ? "--error"
                   : request.icon == MessageBoxIcon::Warning ? "--warning"
                                                             : "--info");
  } else {
    args.push_back("--question");
  }
  args.push_back(ToolArgument("--title=", request.caption));
  args.push_back(ToolArgument("--text=", request.text));
  args.push_back("--no-markup");
  if (const std::string icon = ZenityIconName(request.icon); !icon.empty())
    args.push_back("--icon-name=" + icon);
  args.push_back(Label("--ok-label=", results.front()));
  if (results.size() > 1) {
    args.push_back(Label("--cancel-label=", results.back()));
    for (std::size_t i = 1; i + 1 < results.size(); ++i)
      args.push_back(Label("--extra-button=", results[i]));
  }
  return args;
}

std::vector<std::string> KDialogArguments(const MessageBoxRequest& request,
                                          const std::vector<DialogResult>& results) {
  const bool warning = request.icon == MessageBoxIcon::Warning;
  std::vector<std::string> args{ToolArgument("--title=", request.caption)};
  if (results.size() == 1) {
    args.push_back(request.icon == MessageBoxIcon::Error ? "--error"
                   : warning                             ? "--sorry"
                                                         : "--msgbox");
    args.push_back(LiteralRichText(request.text));
    return args;
  }
  if (results.size() == 2) {
    args.push_back(warning ? "--warningyesno" : "--yesno");
  } else {
    args.push_back(warning ? "--warningyesnocancel" : "--yesnocancel");
  }
  args.push_back(LiteralRichText(request.text));
  args.push_back(Label("--yes-label=", results[0]));
  args.push_back(Label("--no-label=", results[1]));
  if (results.size() == 3)
    args.push_back(Label("--cancel-label=", results[2]));
  return args;
}

// The path of the executable `name` on the PATH; empty when there is none. Empty entries of
// the PATH (the current folder) are not searched.
std::filesystem::path FindOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (folder.empty())
      continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

DesktopDialogPresenter::DesktopDialogPresenter(Tool tool, std::filesystem::path program,
                                               std::chrono::milliseconds timeout)
    : _tool(tool), _program(std::move(program)), _timeout(timeout) {}

std::shared_ptr<DesktopDialogPresenter> DesktopDialogPresenter::Find() {
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
    return nullptr;
  if (auto zenity = FindOnPath("zenity"); !zenity.empty())
    return std::make_shared<DesktopDialogPresenter>(Tool::Zenity, std::move(zenity));
  if (auto kdialog = FindOnPath("kdialog"); !kdialog.empty())
    return std::make_shared<DesktopDialogPresenter>(Tool::KDialog, std::move(kdialog));
  return nullptr;
}

std::vector<std::string> DesktopDialogPresenter::Arguments(const MessageBoxRequest& request) const {
  const std::vector<DialogResult> results = GetDialogResults(request.buttons);
  CheckMessageBoxIcon(request.icon);
  std::vector<std::string> args{_program.string()};
  const auto toolArgs = _tool == Tool::Zenity ? ZenityArguments(request, results)
                                              : KDialogArguments(request, results);
  args.insert(args.end(), toolArgs.begin(), toolArgs.end());
  return args;
}

DialogResult DesktopDialogPresenter::Show(const MessageBoxRequest& request) {
  const std::vector<DialogResult> results = GetDialogResults(request.buttons);
  const auto outcome = Run(Arguments(request), _timeout);
  if (!outcome)
    return DialogResult::None;
  if (_tool == Tool::Zenity) {
    // 0: the first button; 1: the last, or an extra button whose label it writes out. A box
    // with one button that is closed otherwise also ends with 1.
    if (outcome->exitCode == 0)
      return results.front();
    // Without a display it complains and exits with 1 too: that is no answer.
    if (outcome->exitCode == 1 && outcome->errors.find("cannot open display") != std::string::npos)
      return DialogResult::None;
    if (outcome->exitCode == 1) {
      std::string_view label(outcome->output);
      while (!label.empty() && (label.back() == '\n' || label.back() == '\r'))
        label.remove_suffix(1);
      for (std::size_t i = 1; i + 1 < results.size(); ++i) {
        if (label == Label("", results[i]))
          return results[i];
      }
      return results.back();
    }
    return DialogResult::None;
  }
  // kdialog: 0, 1, 2 for the first, second and third button; a box with one button gives 0.
  const auto code = static_cast<std::size_t>(outcome->exitCode);
  if (results.size() == 1 && code <= 1)
    return results.front();
  return code < results.size() ? results[code] : DialogResult::None;
}

}  // namespace brackenmoor::platform
