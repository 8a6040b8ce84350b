// Message boxes: checked values, the presenter chosen, and each presenter at work: the
// recorder, the terminal prompt on a pseudo-terminal, and the desktop's dialog tool, both a
// stand-in script that records its arguments and the real zenity under a virtual display.
#include "brackenmoor/platform/dialogs/message_box.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/dialogs/desktop_dialog_presenter.h"
#include "brackenmoor/platform/dialogs/recording_presenter.h"
#include "brackenmoor/platform/dialogs/terminal_presenter.h"
#include "brackenmoor/platform/globalization/culture_info.h"

// POSIX leaves the declaration of environ to the program. VirtualDisplay hands it to posix_spawn
// so that the server inherits the environment.
extern char** environ;

namespace {

using namespace brackenmoor::platform;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Saves environment variables and puts them back when the test ends.
class SavedEnvironment {
 public:
  // The names are kept as pointers, so they must outlive this object; the callers pass string
  // literals. The values are copied, because a later setenv may invalidate what getenv returned.
  // An unset variable is kept as nullopt and so stays distinct from one set to an empty string.
  explicit SavedEnvironment(std::vector<const char*> names) : _names(std::move(names)) {
    for (const char* name : _names) {
      const char* value = std::getenv(name);
      _values.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // Being a destructor, this also runs when a failed ASSERT leaves the test early. A variable that
  // was unset before is removed again rather than set to an empty string, which would still count
  // as set.
  ~SavedEnvironment() {
    for (std::size_t i = 0; i < _names.size(); ++i) {
      if (_values[i])
        ::setenv(_names[i], _values[i]->c_str(), 1);
      else
        ::unsetenv(_names[i]);
    }
  }

 private:
  std::vector<const char*> _names;
  // Runs parallel to _names: entry i holds the former value of name i.
  std::vector<std::optional<std::string>> _values;
};

// A temporary folder for one test.
class TempFolder {
 public:
  TempFolder() {
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // folders within one program apart: a test with three folders gets names ending in, say, -1,
    // -2 and -3.
    static int count = 0;
    _path = std::filesystem::temp_directory_path() /
            ("message-box-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    std::filesystem::create_directories(_path);
  }
  ~TempFolder() { std::filesystem::remove_all(_path); }
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

// A stand-in dialog tool: records its arguments, one a line, in <itself>.args, writes
// $FAKE_TOOL_OUTPUT, sleeps $FAKE_TOOL_SLEEP seconds when set, and exits with $FAKE_TOOL_EXIT.
std::filesystem::path WriteFakeTool(const std::filesystem::path& folder, const char* name) {
  const auto path = folder / name;
  // The stream is a temporary, closed at the end of this statement, so the script is complete and
  // no longer open for writing when it is run; Linux refuses to execute a file that is. In the
  // script, ">" empties the record, so it holds the last run's arguments. The exec puts sleep in
  // the shell's own process, so ending that process ends the wait and leaves no child behind. A
  // run that sleeps exits with the code of sleep and not with FAKE_TOOL_EXIT.
  std::ofstream(path) << "#!/bin/sh\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                         "printf '%s' \"$FAKE_TOOL_OUTPUT\"\n"
                         "[ -n \"$FAKE_TOOL_SLEEP\" ] && exec sleep \"$FAKE_TOOL_SLEEP\"\n"
                         "exit \"${FAKE_TOOL_EXIT:-0}\"\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// A file that does not exist gives an empty list and no error, so callers check the size before
// they index. An argument that itself holds a newline would come back as several lines.
Strings ReadLines(const std::filesystem::path& path) {
  Strings lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);)
    lines.push_back(line);
  return lines;
}

// The texts of the prompt are the platform's own and follow the user's language: English
// (no translation) unless a test asks for another.
class MessageBoxTest : public testing::Test {
 protected:
  void SetUp() override { CultureInfo::SetCurrentUICultures({}); }
  // Both settings are static and would carry over into the next test. A null presenter hands the
  // choice back to MessageBox, which the test of the automatic choice starts from.
  void TearDown() override {
    MessageBox::SetPresenter(nullptr);
    CultureInfo::ResetCurrentUICultures();
  }
};

TEST_F(MessageBoxTest, ShowChecksTheValuesAndHandsTheRequestToThePresenter) {
  auto recorder = std::make_shared<RecordingPresenter>(DialogResult::Retry);
  MessageBox::SetPresenter(recorder);
  EXPECT_EQ(MessageBox::Presenter(), recorder);
  EXPECT_EQ(MessageBox::Show(u"Text", u"Caption", MessageBoxButtons::RetryCancel,
                             MessageBoxIcon::Exclamation),
            DialogResult::Retry);
  // Missing texts reach the presenter as empty strings, as the recorded requests show below. Retry
  // is no button of an OK box and still comes back: Show passes on whatever the presenter answers.
  EXPECT_EQ(
      MessageBox::Show(std::nullopt, std::nullopt, MessageBoxButtons::OK, MessageBoxIcon::None),
      DialogResult::Retry);
  const struct {
    int buttons, icon;
    // Each row pairs one bad value with a valid 0, so the parameter named in the exception has to
    // be the bad one.
    const char16_t* parameter;
  } invalid[] = {{6, 0, u"buttons"}, {-1, 0, u"buttons"}, {0, 17, u"icon"}, {0, 80, u"icon"}};
  for (const auto& c : invalid) {
    try {
      MessageBox::Show(u"x", u"y", static_cast<MessageBoxButtons>(c.buttons),
                       static_cast<MessageBoxIcon>(c.icon));
      ADD_FAILURE() << "no error for " << c.buttons << "/" << c.icon;
    } catch (const ArgumentException& error) {
      EXPECT_EQ(error.ParamName(), c.parameter);
    }
  }
  // The recorder holds just the two accepted calls: a refused one raises before it gets to the
  // presenter. Exclamation was passed and Warning is compared, as the two name the same icon
  // value.
  EXPECT_EQ(recorder->Requests(),
            (std::vector<MessageBoxRequest>{
                {u"Text", u"Caption", MessageBoxButtons::RetryCancel, MessageBoxIcon::Warning},
                {u"", u"", MessageBoxButtons::OK, MessageBoxIcon::None}}));
}

// Queued answers come out in the order they went in, and each is used once: Yes, then Cancel, then
// the default No. A request is recorded whether its answer came from the queue or from the
// default.
TEST_F(MessageBoxTest, TheRecorderAnswersWithTheQueueThenTheDefault) {
  RecordingPresenter recorder(DialogResult::No);
  recorder.QueueAnswer(DialogResult::Yes);
  recorder.QueueAnswer(DialogResult::Cancel);
  const MessageBoxRequest request{u"t", u"c", MessageBoxButtons::YesNoCancel,
                                  MessageBoxIcon::Question};
  EXPECT_EQ(recorder.Show(request), DialogResult::Yes);
  EXPECT_EQ(recorder.Show(request), DialogResult::Cancel);
  EXPECT_EQ(recorder.Show(request), DialogResult::No);
  EXPECT_EQ(recorder.Requests().size(), 3u);
}

TEST_F(MessageBoxTest, TheAutomaticChoiceIsTheDesktopToolWhereThereIsADisplayElseTheTerminal) {
  // PATH is saved as well, because the loop replaces it to control which tools can be found.
  const SavedEnvironment saved({"DISPLAY", "WAYLAND_DISPLAY", "PATH"});
  const TempFolder withZenity, withKDialog, empty;
  WriteFakeTool(withZenity.Path(), "zenity");
  WriteFakeTool(withZenity.Path(), "kdialog");
  WriteFakeTool(withKDialog.Path(), "kdialog");
  // With both tools present zenity wins, and kdialog is taken where it is the one there. The row
  // whose path begins with ":" has an empty first entry, which must not stop the search before the
  // folder behind it. The last row sets both display variables to empty strings, which counts as
  // no display, so the terminal is chosen although the tools are there.
  const struct {
    const char* display;
    const char* wayland;
    std::string path;
    const char* tool;  // null: the terminal
  } cases[] = {
      {nullptr, nullptr, withZenity.Path(), nullptr},
      {":99", nullptr, withZenity.Path(), "zenity"},
      {nullptr, "wayland-0", withZenity.Path(), "zenity"},
      {":99", nullptr, ":" + withKDialog.Path().string(), "kdialog"},
      {":99", nullptr, empty.Path(), nullptr},
      {"", "", withZenity.Path(), nullptr},
  };
  for (const auto& c : cases) {
    c.display ? ::setenv("DISPLAY", c.display, 1) : ::unsetenv("DISPLAY");
    c.wayland ? ::setenv("WAYLAND_DISPLAY", c.wayland, 1) : ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("PATH", c.path.c_str(), 1);
    // Asked afresh for each row: the choice has to follow the environment as it stands now, not
    // one remembered from the row before.
    const auto presenter = MessageBox::Presenter();
    const auto* desktop = dynamic_cast<const DesktopDialogPresenter*>(presenter.get());
    if (c.tool == nullptr) {
      EXPECT_NE(dynamic_cast<const TerminalPresenter*>(presenter.get()), nullptr) << c.path;
    } else {
      ASSERT_NE(desktop, nullptr) << c.path;
      // The first argument is the path of the program to run, so its file name tells which tool
      // was found.
      const auto args =
          desktop->Arguments({u"t", u"c", MessageBoxButtons::OK, MessageBoxIcon::None});
      EXPECT_EQ(std::filesystem::path(args[0]).filename(), c.tool);
    }
  }
}

// A pseudo-terminal whose far end plays the user.
class PseudoTerminal {
 public:
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test program.
  // If a step fails, _slave stays -1 and Ok() says so; the constructor raises nothing, so a test
  // must check Ok() before it types.
  PseudoTerminal() {
    _master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (_master < 0 || ::grantpt(_master) != 0 || ::unlockpt(_master) != 0)
      return;
    _slave = ::open(::ptsname(_master), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (_slave >= 0)
      ::close(_slave);
    if (_master >= 0)
      ::close(_master);
  }
  bool Ok() const { return _slave >= 0; }
  // The descriptor is only lent: this object closes it, so it has to outlive the presenter that
  // uses it. The tests get this by declaring it first.
  int Terminal() const { return _slave; }
  // Keys may be typed before anyone reads: the terminal keeps finished lines until they are asked
  // for. The return type has to be void for ASSERT_EQ, and a failure leaves this function but not
  // the calling test.
  void Type(const std::string& keys) const {
    ASSERT_EQ(::write(_master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Everything the terminal has shown so far.
  std::string Screen() const {
    std::string screen;
    char buffer[4096];
    pollfd poller{_master, POLLIN, 0};
    // The program under test shows no end of output, so 100 ms of silence counts as the end.
    // Reading takes the text away: a second call returns what was written since. The terminal also
    // echoes the typed keys and by default turns "\n" into "\r\n", so callers look for pieces
    // within one line.
    while (::poll(&poller, 1, 100) > 0) {
      const ssize_t got = ::read(_master, buffer, sizeof buffer);
      if (got <= 0)
        break;
      screen.append(buffer, static_cast<std::size_t>(got));
    }
    return screen;
  }

 private:
  int _master = -1;
  int _slave = -1;
};

TEST_F(MessageBoxTest, TheTerminalPromptReadsTheAnswer) {
  // An answer may be the letter or the whole word, in either case and with spaces around it. In
  // the row "maybe\nno\n" the first line fits no button, so the prompt asks again and the second
  // line gives No. A box with just OK takes any line.
  const struct {
    MessageBoxButtons buttons;
    std::string keys;
    DialogResult expected;
  } cases[] = {
      {MessageBoxButtons::YesNo, "n\n", DialogResult::No},
      {MessageBoxButtons::YesNo, "  YES \n", DialogResult::Yes},
      {MessageBoxButtons::YesNo, "\n", DialogResult::Yes},  // the first button is the default
      {MessageBoxButtons::YesNo, "maybe\nno\n", DialogResult::No},  // asks again
      {MessageBoxButtons::YesNoCancel, "c\n", DialogResult::Cancel},
      {MessageBoxButtons::AbortRetryIgnore, "i\n", DialogResult::Ignore},
      {MessageBoxButtons::RetryCancel, "retry\n", DialogResult::Retry},
      {MessageBoxButtons::OK, "whatever\n", DialogResult::OK},
      {MessageBoxButtons::OK, "\n", DialogResult::OK},
  };
  for (const auto& c : cases) {
    // A fresh terminal for each row, so that keys or output left over from one case cannot reach
    // the next.
    const PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    // Typed before Show, which runs on this same thread and does not return until it has its
    // answer.
    pty.Type(c.keys);
    TerminalPresenter presenter(pty.Terminal(), pty.Terminal());
    EXPECT_EQ(presenter.Show({u"Proceed?", u"Caption", c.buttons, MessageBoxIcon::Question}),
              c.expected)
        << c.keys;
  }
}

TEST_F(MessageBoxTest, TheTerminalPromptShowsTheBoxAndNeutralisesControlCharacters) {
  const PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  pty.Type("y\n");
  TerminalPresenter presenter(pty.Terminal(), pty.Terminal());
  // The text carries an escape sequence that would clear the screen and the caption a bell
  // character. Each control character is to appear as "?", so "Files\a" is shown as "Files?",
  // while the newline within the text still starts a new line.
  presenter.Show({u"Delete \x1b[2Jall?\nReally.", u"Files\a", MessageBoxButtons::YesNoCancel,
                  MessageBoxIcon::Warning});
  const std::string screen = pty.Screen();
  EXPECT_NE(screen.find("[Warning] Files?"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Delete ?[2Jall?"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Really."), std::string::npos) << screen;
  EXPECT_NE(screen.find("[Y]es / [N]o / [C]ancel (Enter for Yes): "), std::string::npos) << screen;
  // The typed answer holds no escape character, so one on the screen could come only from the text
  // of the box.
  EXPECT_EQ(screen.find('\x1b'), std::string::npos);
}

// The prompt's words come from the platform's own catalogs; the letters follow the words.
TEST_F(MessageBoxTest, TheTerminalPromptSpeaksTheUsersLanguage) {
  const SavedEnvironment saved({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
  const struct {
    const char* language;  // LANGUAGE, the environment deciding
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
    std::string keys;
    DialogResult expected;
    // Pieces that must be on the screen, in any order. The caption is the caller's and stays as
    // given; the icon's word, the buttons and the hint are translated.
    std::vector<std::string> shown;
  } cases[] = {
      {"fr",
       MessageBoxButtons::YesNo,
       MessageBoxIcon::Question,
       "o\n",
       DialogResult::Yes,
       {"[Question] Fichier", "[O]ui / [N]on (Entrée pour Oui) : "}},
      // The English letter is no answer in French: the prompt asks again.
      {"fr_CA.UTF-8",
       MessageBoxButtons::YesNo,
       MessageBoxIcon::None,
       "y\nNON\n",
       DialogResult::No,
       {"[O]ui / [N]on (Entrée pour Oui) : "}},
      {"fr",
       MessageBoxButtons::AbortRetryIgnore,
       MessageBoxIcon::Error,
       "r\n",
       DialogResult::Retry,
       {"[Erreur] Fichier", "[A]bandonner / [R]éessayer / [I]gnorer (Entrée pour Abandonner) : "}},
      {"fr",
       MessageBoxButtons::OK,
       MessageBoxIcon::Information,
       "\n",
       DialogResult::OK,
       {"[Information] Fichier", "Appuyez sur Entrée pour OK : "}},
      {"de",
       MessageBoxButtons::YesNoCancel,
       MessageBoxIcon::Warning,
       "a\n",
       DialogResult::Cancel,
       {"[Warnung] Fichier", "[J]a / [N]ein / [A]bbrechen (Eingabetaste für Ja): "}},
      {"de",
       MessageBoxButtons::YesNo,
       MessageBoxIcon::None,
       "nein\n",
       DialogResult::No,
       {"[J]a / [N]ein"}},
      // A language without translation, then one with: the first with a catalog answers.
      {"xx:de",
       MessageBoxButtons::YesNo,
       MessageBoxIcon::None,
       "j\n",
       DialogResult::Yes,
       {"[J]a / [N]ein"}},
      // Untranslated: English.
      {"xx",
       MessageBoxButtons::YesNo,
       MessageBoxIcon::Warning,
       "y\n",
       DialogResult::Yes,
       {"[Warning] Fichier", "[Y]es / [N]o (Enter for Yes): "}},
  };
  for (const auto& c : cases) {
    // SetUp fixed the list of languages to none. The reset lets the environment decide again,
    // which is what each row sets up.
    CultureInfo::ResetCurrentUICultures();
    ::setenv("LANGUAGE", c.language, 1);
    ::setenv("LANG", "C.UTF-8", 1);
    const PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    pty.Type(c.keys);
    TerminalPresenter presenter(pty.Terminal(), pty.Terminal());
    EXPECT_EQ(presenter.Show({u"Enregistrer ?", u"Fichier", c.buttons, c.icon}), c.expected)
        << c.language << " " << c.keys;
    const std::string screen = pty.Screen();
    for (const std::string& text : c.shown)
      EXPECT_NE(screen.find(text), std::string::npos) << c.language << ": " << screen;
  }
  // Nobody to answer: the note is translated too.
  CultureInfo::SetCurrentUICultures({CultureInfo(u"fr")});
  int input[2], output[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  EXPECT_THROW(TerminalPresenter(input[0], output[1])
                   .Show({u"t", u"c", MessageBoxButtons::YesNo, MessageBoxIcon::None}),
               InvalidOperationException);
  ::close(output[1]);
  // This loop ends when read returns 0, and that needs the write end closed first; with output[1]
  // still open it would wait for ever.
  std::string shown;
  char buffer[512];
  for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
    shown.append(buffer, static_cast<std::size_t>(got));
  EXPECT_NE(shown.find("(personne ne peut répondre"), std::string::npos) << shown;
  for (int fd : {input[0], input[1], output[0]})
    ::close(fd);
}

// Without a terminal, or once the input ends, nobody can answer: the box is written with a note
// and Show returns at once (the input stays open and empty: a presenter that read it would wait
// for ever). A box with only an OK button counts as read; a box that asks for an answer raises,
// rather than give an answer that is none of its buttons.
TEST_F(MessageBoxTest, WhereNobodyCanAnswerOnlyABoxWithJustOKReturns) {
  const struct {
    MessageBoxButtons buttons;
    bool answered;  // OK, or else InvalidOperationException
  } cases[] = {
      {MessageBoxButtons::OK, true},           {MessageBoxButtons::OKCancel, false},
      {MessageBoxButtons::YesNo, false},       {MessageBoxButtons::YesNoCancel, false},
      {MessageBoxButtons::RetryCancel, false}, {MessageBoxButtons::AbortRetryIgnore, false},
  };
  const MessageBoxRequest request{u"Save?", u"Editor", MessageBoxButtons::OK,
                                  MessageBoxIcon::Question};
  // Shared by the two ways in which nobody answers, the pipe and the ended terminal. The exception
  // has the same wording in both, although the note written to the output differs. The request is
  // taken by value under the outer name, so each call works on its own box.
  const auto show = [](TerminalPresenter& presenter, MessageBoxRequest request, bool answered) {
    if (answered) {
      EXPECT_EQ(presenter.Show(request), DialogResult::OK);
      return;
    }
    try {
      presenter.Show(request);
      ADD_FAILURE() << "no error";
    } catch (const InvalidOperationException& e) {
      EXPECT_NE(ToUtf8(e.Message()).find("nobody can answer"), std::string::npos)
          << ToUtf8(e.Message());
    }
  };
  for (const auto& c : cases) {
    // The checks inside the lambda are shared by the rows; the trace adds the button set to their
    // failure messages.
    SCOPED_TRACE(static_cast<int>(c.buttons));
    auto box = request;
    box.buttons = c.buttons;
    // No terminal to read from.
    int input[2], output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    TerminalPresenter presenter(input[0], output[1]);
    show(presenter, box, c.answered);
    ::close(output[1]);
    std::string shown;
    char buffer[512];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
      shown.append(buffer, static_cast<std::size_t>(got));
    // The pipe passes newlines on unchanged, so the caption and the text can be matched across two
    // lines here, which the terminal's "\r\n" would not allow.
    EXPECT_NE(shown.find("[Question] Editor\nSave?\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("nobody can answer"), std::string::npos) << shown;
    for (int fd : {input[0], input[1], output[0]})
      ::close(fd);
    // A terminal whose input ends before an answer.
    const PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    // The character is Ctrl-D. At the start of a line the terminal turns it into an end of input:
    // read returns 0 although the descriptor stays open.
    pty.Type("\x04");
    TerminalPresenter prompt(pty.Terminal(), pty.Terminal());
    show(prompt, box, c.answered);
    const std::string screen = pty.Screen();
    EXPECT_NE(screen.find("(nobody answered: the input ended)"), std::string::npos) << screen;
  }
}

TEST_F(MessageBoxTest, TheDialogToolsGetTheTextsLiterallyAndTheButtonsAsLabels) {
  // No tool is started in this test; it asks for the argument lists and compares them whole, so
  // their order counts too.
  const DesktopDialogPresenter zenity(DesktopDialogPresenter::Tool::Zenity, "/bin/zenity");
  const DesktopDialogPresenter kdialog(DesktopDialogPresenter::Tool::KDialog, "/bin/kdialog");
  const std::u16string markup = u"<b>bold</b> & $(rm -rf ~) \"quoted\"";
  // In zenity an OK box becomes --info or --error by its icon, and any other set shown here a
  // --question. Its first button takes the OK label, its last the cancel label, and a middle one
  // becomes an extra button: Abort, Ignore and then Retry. MessageBoxIcon::None leaves --icon-name
  // out. Where zenity gets --no-markup and the plain text, kdialog gets the text escaped inside
  // <qt>, so that "<b>" is shown and not applied; its title stays unescaped.
  const struct {
    const DesktopDialogPresenter* presenter;
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
    Strings expected;
  } cases[] = {
      {&zenity,
       MessageBoxButtons::OK,
       MessageBoxIcon::Error,
       {"/bin/zenity", "--error", "--title=Cap <i>", "--text=<b>bold</b> & $(rm -rf ~) \"quoted\"",
        "--no-markup", "--icon-name=dialog-error", "--ok-label=OK"}},
      {&zenity,
       MessageBoxButtons::OK,
       MessageBoxIcon::Information,
       {"/bin/zenity", "--info", "--title=Cap <i>", "--text=<b>bold</b> & $(rm -rf ~) \"quoted\"",
        "--no-markup", "--icon-name=dialog-information", "--ok-label=OK"}},
      {&zenity,
       MessageBoxButtons::YesNo,
       MessageBoxIcon::Question,
       {"/bin/zenity", "--question", "--title=Cap <i>",
        "--text=<b>bold</b> & $(rm -rf ~) \"quoted\"", "--no-markup", "--icon-name=dialog-question",
        "--ok-label=Yes", "--cancel-label=No"}},
      {&zenity,
       MessageBoxButtons::AbortRetryIgnore,
       MessageBoxIcon::None,
       {"/bin/zenity", "--question", "--title=Cap <i>",
        "--text=<b>bold</b> & $(rm -rf ~) \"quoted\"", "--no-markup", "--ok-label=Abort",
        "--cancel-label=Ignore", "--extra-button=Retry"}},
      {&kdialog,
       MessageBoxButtons::OK,
       MessageBoxIcon::Warning,
       {"/bin/kdialog", "--title=Cap <i>", "--sorry",
        "<qt>&lt;b&gt;bold&lt;/b&gt; &amp; $(rm -rf ~) &quot;quoted&quot;</qt>"}},
      {&kdialog,
       MessageBoxButtons::YesNoCancel,
       MessageBoxIcon::Question,
       {"/bin/kdialog", "--title=Cap <i>", "--yesnocancel",
        "<qt>&lt;b&gt;bold&lt;/b&gt; &amp; $(rm -rf ~) &quot;quoted&quot;</qt>", "--yes-label=Yes",
        "--no-label=No", "--cancel-label=Cancel"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.presenter->Arguments({markup, u"Cap <i>", c.buttons, c.icon}), c.expected);
  }
}

TEST_F(MessageBoxTest, TheDialogToolsAnswerIsReadFromItsExitAndOutput) {
  const SavedEnvironment saved({"FAKE_TOOL_OUTPUT", "FAKE_TOOL_EXIT", "FAKE_TOOL_SLEEP"});
  const TempFolder folder;
  const auto tool = WriteFakeTool(folder.Path(), "dialog");
  DesktopDialogPresenter zenity(DesktopDialogPresenter::Tool::Zenity, tool);
  DesktopDialogPresenter kdialog(DesktopDialogPresenter::Tool::KDialog, tool);
  // For zenity, exit 0 is the first button. Exit 1 is the extra button if its label was printed,
  // and otherwise the last one: with Yes, No and Cancel, "No\n" gives No and an empty output gives
  // Cancel. For kdialog the code counts the buttons from 0, so 1 is Retry in Abort, Retry, Ignore.
  // A code that fits no button gives None, as 2 does for a Yes/No box.
  const struct {
    DesktopDialogPresenter* presenter;
    MessageBoxButtons buttons;
    const char* exit;
    const char* output;
    DialogResult expected;
  } cases[] = {
      {&zenity, MessageBoxButtons::YesNoCancel, "0", "", DialogResult::Yes},
      {&zenity, MessageBoxButtons::YesNoCancel, "1", "No\n", DialogResult::No},
      {&zenity, MessageBoxButtons::YesNoCancel, "1", "", DialogResult::Cancel},
      {&zenity, MessageBoxButtons::YesNo, "1", "", DialogResult::No},
      {&zenity, MessageBoxButtons::OK, "1", "", DialogResult::OK},  // closed otherwise
      {&zenity, MessageBoxButtons::YesNo, "5", "", DialogResult::None},
      {&zenity, MessageBoxButtons::YesNo, "255", "", DialogResult::None},
      {&kdialog, MessageBoxButtons::YesNoCancel, "2", "", DialogResult::Cancel},
      {&kdialog, MessageBoxButtons::AbortRetryIgnore, "1", "", DialogResult::Retry},
      {&kdialog, MessageBoxButtons::OKCancel, "0", "", DialogResult::OK},
      {&kdialog, MessageBoxButtons::OK, "0", "", DialogResult::OK},
      {&kdialog, MessageBoxButtons::YesNo, "2", "", DialogResult::None},
  };
  for (const auto& c : cases) {
    ::setenv("FAKE_TOOL_EXIT", c.exit, 1);
    ::setenv("FAKE_TOOL_OUTPUT", c.output, 1);
    EXPECT_EQ(c.presenter->Show({u"t", u"c", c.buttons, MessageBoxIcon::None}), c.expected)
        << c.exit << " " << c.output;
  }
  // The texts reach the tool as they stand: nothing in them is run by a shell.
  ::setenv("FAKE_TOOL_EXIT", "0", 1);
  // If a shell expanded either command substitution in the text, touch would create this file.
  const auto marker = folder.Path() / "ran";
  const std::u16string text =
      u"$(touch " + marker.u16string() + u") `touch " + marker.u16string() + u"`; <b>x</b>";
  DesktopDialogPresenter(DesktopDialogPresenter::Tool::Zenity, tool)
      .Show({text, u"a 'caption'", MessageBoxButtons::OK, MessageBoxIcon::None});
  EXPECT_FALSE(std::filesystem::exists(marker));
  // The script records its arguments without its own name, so the indices are one lower than in
  // Arguments(): the kind of dialog is 0, the title 1 and the text 2.
  const Strings args = ReadLines(tool.string() + ".args");
  ASSERT_GE(args.size(), 3u);
  EXPECT_EQ(args[1], "--title=a 'caption'");
  EXPECT_EQ(args[2], "--text=" + ToUtf8(text));
}

// An argument cannot hold a null character, and the kernel refuses one longer than its limit
// (the tool would not start and nobody would answer): the tool gets a replacement character,
// and a text cut after a whole character with an ellipsis.
TEST_F(MessageBoxTest, TheToolGetsEveryTextWithNullsShownAndLongTextsCut) {
  const SavedEnvironment saved({"FAKE_TOOL_OUTPUT", "FAKE_TOOL_EXIT", "FAKE_TOOL_SLEEP"});
  ::setenv("FAKE_TOOL_EXIT", "0", 1);
  ::unsetenv("FAKE_TOOL_SLEEP");
  const TempFolder folder;
  const auto tool = WriteFakeTool(folder.Path(), "dialog");
  // Linux allows one argument 128 KiB including its closing null, which leaves 131071 bytes for
  // the text and its "--text=" together.
  constexpr std::size_t kMax = DesktopDialogPresenter::kMaxArgumentBytes;
  static_assert(kMax == 128 * 1024 - 1);
  const std::string ellipsis = "\u2026";
  // "--text=" takes 7 bytes, so kMax - 7 letters fit exactly. One letter more and the three-byte
  // ellipsis needs room as well, which leaves kMax - 10 letters. The last two rows come to 200000
  // and 160000 bytes in UTF-8, far past the limit; their expected text is empty, which selects the
  // checks of size, ending and encoding below. The lengths are passed explicitly where a text
  // holds a null, since construction from the literal alone would stop there.
  const struct {
    const char* name;
    std::u16string text;
    std::string expected;  // the argument after "--text="; with "…": its start, cut there
  } cases[] = {
      {"a null character", std::u16string(u"before\0after", 12), "before\uFFFDafter"},
      {"a text at the limit", std::u16string(kMax - 7, u'x'), std::string(kMax - 7, 'x')},
      {"one byte past the limit", std::u16string(kMax - 6, u'x'),
       std::string(kMax - 10, 'x') + ellipsis},
      {"two-byte characters", std::u16string(100000, u'\u00E9'), ""},
      {"characters of two units",
       [] {
         std::u16string text;
         for (int i = 0; i < 40000; ++i)
           text += u"\U0001F600";
         return text;
       }(),
       ""},
  };
  for (const auto& c : cases) {
    DesktopDialogPresenter zenity(DesktopDialogPresenter::Tool::Zenity, tool);
    // The answer OK also proves that the tool started: had the kernel refused the arguments, the
    // answer would be None.
    EXPECT_EQ(zenity.Show({c.text, std::u16string(u"Cap\0tion", 8), MessageBoxButtons::OK,
                           MessageBoxIcon::None}),
              DialogResult::OK)
        << c.name << ": the tool did not answer";
    const Strings args = ReadLines(tool.string() + ".args");
    ASSERT_GE(args.size(), 2u) << c.name;
    EXPECT_EQ(args[0], "--info") << c.name;
    EXPECT_EQ(args[1], "--title=Cap\uFFFDtion") << c.name;
    const std::string& text = args[2];
    EXPECT_LE(text.size(), kMax) << c.name;
    EXPECT_EQ(text.rfind("--text=", 0), 0u) << c.name;
    if (!c.expected.empty()) {
      EXPECT_EQ(text.substr(7), c.expected) << c.name;
    } else {
      // Cut within a byte of the limit's room for a whole character and the ellipsis, and
      // still UTF-8 throughout: the cut falls between characters.
      EXPECT_GT(text.size(), kMax - 4 - ellipsis.size()) << c.name;
      // For the two-byte characters 131071 - 7 - 3 = 131061 bytes are left, so 65530 of them fit
      // and the argument can reach 131070 bytes, within the bounds checked here.
      EXPECT_EQ(text.substr(text.size() - ellipsis.size()), ellipsis) << c.name;
      // A character cut in half would not survive the way to UTF-16 and back unchanged.
      EXPECT_EQ(ToUtf8(FromUtf8(text)), text) << c.name;
    }
  }
  // Escaped markup is cut only between whole escapes, and the rich text stays closed.
  const DesktopDialogPresenter kdialog(DesktopDialogPresenter::Tool::KDialog, "/bin/kdialog");
  // Each "<" becomes the four bytes "&lt;", 200000 in all. Beside "<qt>", the ellipsis and "</qt>"
  // there is room for 131071 - 12 = 131059 bytes, so at most 32764 whole escapes fit.
  const auto args = kdialog.Arguments(
      {std::u16string(50000, u'<'), u"c", MessageBoxButtons::OK, MessageBoxIcon::None});
  ASSERT_EQ(args.size(), 4u);
  const std::string& rich = args[3];
  EXPECT_LE(rich.size(), kMax);
  EXPECT_GT(rich.size(), kMax - 4 - ellipsis.size() - 5);
  const std::string tail = "&lt;" + ellipsis + "</qt>";
  EXPECT_EQ(rich.substr(rich.size() - tail.size()), tail);
  // Taking away the opening "<qt>" and the tail leaves the other escapes. A remainder after
  // division by 4 would mean that one of them had been cut in two.
  EXPECT_EQ((rich.size() - 4 - tail.size()) % 4, 0u);
}

TEST_F(MessageBoxTest, TheDialogToolsButtonsSpeakTheUsersLanguage) {
  const SavedEnvironment saved({"FAKE_TOOL_OUTPUT", "FAKE_TOOL_EXIT", "FAKE_TOOL_SLEEP"});
  // Replaces the empty list from SetUp; TearDown resets it, so the language does not reach other
  // tests.
  CultureInfo::SetCurrentUICultures({CultureInfo(u"fr_FR.UTF-8")});
  const TempFolder folder;
  const auto tool = WriteFakeTool(folder.Path(), "dialog");
  DesktopDialogPresenter zenity(DesktopDialogPresenter::Tool::Zenity, tool);
  const MessageBoxRequest request{u"t", u"c", MessageBoxButtons::YesNoCancel, MessageBoxIcon::None};
  const Strings args = zenity.Arguments(request);
  // zenity names its two fixed buttons first and the extra one last, so No comes after Cancel
  // here, whereas kdialog below keeps the order of the box.
  EXPECT_EQ(Strings(args.end() - 3, args.end()),
            (Strings{"--ok-label=Oui", "--cancel-label=Annuler", "--extra-button=Non"}));
  // The extra button answers with its label, which is the translated word.
  ::setenv("FAKE_TOOL_EXIT", "1", 1);
  ::setenv("FAKE_TOOL_OUTPUT", "Non\n", 1);
  ::unsetenv("FAKE_TOOL_SLEEP");
  EXPECT_EQ(zenity.Show(request), DialogResult::No);
  const DesktopDialogPresenter kdialog(DesktopDialogPresenter::Tool::KDialog, "/bin/kdialog");
  const Strings kargs = kdialog.Arguments(request);
  EXPECT_EQ(Strings(kargs.end() - 3, kargs.end()),
            (Strings{"--yes-label=Oui", "--no-label=Non", "--cancel-label=Annuler"}));
}

TEST_F(MessageBoxTest, AToolThatCannotStartOrOutlivesTheTimeoutAnswersNone) {
  const SavedEnvironment saved({"FAKE_TOOL_SLEEP"});
  const TempFolder folder;
  const MessageBoxRequest request{u"t", u"c", MessageBoxButtons::YesNo, MessageBoxIcon::None};
  // No file of that name is in the folder, so the start itself fails; this gives None and not an
  // exception.
  EXPECT_EQ(DesktopDialogPresenter(DesktopDialogPresenter::Tool::Zenity, folder.Path() / "none")
                .Show(request),
            DialogResult::None);
  ::setenv("FAKE_TOOL_SLEEP", "30", 1);
  const auto tool = WriteFakeTool(folder.Path(), "dialog");
  // Without the limit of 200 ms, sleep would end after 30 seconds with exit code 0, which reads as
  // the first button, Yes. None can therefore not come from a tool that was simply waited for.
  EXPECT_EQ(DesktopDialogPresenter(DesktopDialogPresenter::Tool::Zenity, tool, 200ms).Show(request),
            DialogResult::None);
}

// A virtual X display of its own, for the real dialog tool.
class VirtualDisplay {
 public:
  // Starts the server and waits until it has told its display number. On failure nothing is raised
  // and Display() stays empty, which the test has to check.
  explicit VirtualDisplay(const std::filesystem::path& xvfb) {
    int fds[2];
    if (::pipe(fds) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With -displayfd 3 the server picks a free display number itself and writes it to descriptor
    // 3 once it is ready. The number therefore also serves as the signal that clients may connect.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = xvfb.string();
    std::vector<std::string> args{program, "-displayfd", "3", "-nolisten",
                                  "tcp",   "-screen",    "0", "800x600x24"};
    // posix_spawn wants pointers to writable characters with a null at the end. They point into
    // args, which must not change until the call has been made.
    std::vector<char*> argv;
    for (auto& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned =
        ::posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned == 0) {
      std::string number;
      char c = 0;
      pollfd poller{fds[0], POLLIN, 0};
      // Each byte is waited for up to 10 seconds. This process has closed its own write end by
      // now, so if the server dies read returns 0 and the loop ends at once. The digits "99" and a
      // newline give the display ":99".
      while (::poll(&poller, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
      if (!number.empty())
        _display = ":" + number;
    } else {
      // After a failed spawn the value of _pid is unspecified; -1 keeps the destructor from
      // signalling some other process.
      _pid = -1;
    }
    ::close(fds[0]);
  }
  ~VirtualDisplay() {
    // kill treats 0 and negative numbers as groups of processes, hence the test for a positive id.
    // waitpid then collects the server, so that it neither outlives the test nor stays as a
    // zombie.
    if (_pid > 0) {
      ::kill(_pid, SIGTERM);
      ::waitpid(_pid, nullptr, 0);
    }
  }
  const std::string& Display() const { return _display; }

 private:
  pid_t _pid = -1;
  std::string _display;
};

// Looks in two fixed folders and not along PATH, and returns the first executable match. An empty
// path means not installed, and the caller then skips its test.
std::filesystem::path Installed(const char* name) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin"}) {
    const auto path = std::filesystem::path(folder) / name;
    if (::access(path.c_str(), X_OK) == 0)
      return path;
  }
  return {};
}

TEST_F(MessageBoxTest, ARealDialogStaysOnAVirtualDisplayUntilItIsGivenUp) {
  const auto xvfb = Installed("Xvfb");
  const auto zenity = Installed("zenity");
  if (xvfb.empty() || zenity.empty())
    GTEST_SKIP() << "needs Xvfb and zenity";
  const SavedEnvironment saved({"DISPLAY", "WAYLAND_DISPLAY"});
  // Declared after the saved environment and so destroyed before it: the server is gone by the
  // time DISPLAY gets its old value back.
  const VirtualDisplay display(xvfb);
  ASSERT_FALSE(display.Display().empty()) << "Xvfb did not start";
  ::setenv("DISPLAY", display.Display().c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
  // None here means the dialog was up, unanswered, until the presenter gave it up.
  DesktopDialogPresenter presenter(DesktopDialogPresenter::Tool::Zenity, zenity, 3s);
  EXPECT_EQ(presenter.Show({u"<b>Shown literally</b>", u"Real dialog", MessageBoxButtons::YesNo,
                            MessageBoxIcon::Question}),
            DialogResult::None);
  // Without a display, zenity exits at once with the code of the No button: still no answer.
  ::setenv("DISPLAY", ":4093", 1);
  // In the table of exits above, code 1 without output means No for a Yes/No box. Expecting None
  // here shows that a dialog which never appeared is told apart from a pressed button.
  EXPECT_EQ(presenter.Show({u"t", u"c", MessageBoxButtons::YesNo, MessageBoxIcon::Question}),
            DialogResult::None);
}

}  // namespace
