// brackenmoor-references: the modules that a target of a CMake build tree refers to, or their
// public top-level types, as the design-time helpers list them for a component of that target.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "brackenmoor/common/design_time_utilities.h"
#include "brackenmoor/ide/cmake_build_tree.h"
#include "brackenmoor/ide/service_provider.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/globalization/culture_info.h"

namespace {

namespace fs = std::filesystem;
using brackenmoor::common::DesignTimeUtilities;
using brackenmoor::platform::CultureInfo;
using brackenmoor::platform::FromUtf8;
using brackenmoor::platform::ToUtf8;

// Heads the messages that Run and main put on standard error, so that they can be told from the
// list on standard output.
constexpr std::string_view kName = "brackenmoor-references";
constexpr std::string_view kUsage =
    "usage: brackenmoor-references <build-dir> <target> [--config NAME] [--transitive]\n"
    "                              [--types [--timeout SECONDS]] [--culture NAME] [--strict]\n"
    "                              [--no-configure]\n"
    "       brackenmoor-references <build-dir> --list-targets [--config NAME] [--no-configure]\n";
// Printed right after kUsage, hence the blank first line. The text repeats values held elsewhere:
// the default of 10 seconds is Arguments::timeoutSeconds, and exit status 3 is kPartial. Change
// them together.
constexpr std::string_view kHelp =
    "\n"
    "Lists the modules that <target> of the CMake build tree <build-dir> refers to, one per\n"
    "line: the core library, the target's own module where it loads, then the shared\n"
    "libraries it links itself and the module libraries it depends on, in that order.\n"
    "\n"
    "  --config NAME    read the configuration NAME; without it, the only one of the tree, or\n"
    "                   the first in which <target> is built\n"
    "  --transitive     add the shared libraries that the link interfaces of the linked ones\n"
    "                   bring along, in link order: what the program loads with it\n"
    "  --types          list the public top-level types of those modules instead, sorted by\n"
    "                   full name\n"
    "  --timeout SECONDS  how long loading one module may take (default 10)\n"
    "  --culture NAME   sort by the collation of the culture NAME (a locale name such as\n"
    "                   de_DE) instead of the current one (LC_ALL, LC_COLLATE, LANG)\n"
    "  --strict         make a partial answer an error (exit status 1)\n"
    "  --list-targets   list the targets of each configuration instead: configuration, name,\n"
    "                   type, built or not built, and artifact, separated by tabs\n"
    "  --no-configure   do not run cmake on a tree that holds no reply yet\n"
    "  --help           show this text\n"
    "\n"
    "The tree is read through CMake's File API. On a tree that holds no reply yet, the query\n"
    "is written and cmake (the one that configured the tree) runs on it, as IDEs do.\n"
    "\n"
    "Listing loads the modules, which runs their static constructors: the tool loads them in\n"
    "a child process, and a module that crashes, raises or hangs there is reported and left\n"
    "out, the others listed.\n"
    "\n"
    "Exit status: 0 the whole answer; 1 an error; 2 a command line it does not take; 3 a\n"
    "partial answer: a module whose file does not exist, or that failed to load in the\n"
    "child, is left out and named on standard error.\n";

// Returned by Run when the list was written but at least one module was left out; with --strict
// the same case gives 1 and no list.
constexpr int kPartial = 3;

struct Arguments {
  fs::path buildDirectory;
  std::u16string target;
  // Empty when --config was not given; ListTargets then lists every configuration, and Run hands
  // the empty value on to ServiceProvider::ForTarget.
  std::optional<std::u16string> configuration;
  bool types = false;
  bool transitive = false;
  bool strict = false;
  bool listTargets = false;
  bool configure = true;
  // Counted anew for each module announced by the child, not for the whole run; Parse lets only
  // values above zero through.
  int timeoutSeconds = 10;
  std::optional<CultureInfo> culture;
};

// Reads the command line; a text for the user when it is not one the tool takes.
struct UsageError {
  // main prints it after the tool's name, adds kUsage and exits with status 2.
  std::string message;
};

// Sorts the arguments into options and positionals first, in whatever order they come, and counts
// the positionals only afterwards, since --list-targets changes how many are needed. `help` is
// only ever set to true here; the caller initialises it.
Arguments Parse(int argc, char** argv, bool& help) {
  Arguments arguments;
  std::vector<std::string_view> positional;
  bool optionsEnded = false;
  // The value of the option `name` at argv[i], as "--name VALUE" or "--name=VALUE".
  const auto value = [&](int& i, std::string_view name, std::string_view what) {
    // `i` is taken by reference because the separate form consumes the next argument as well, even
    // one that starts with a dash: "--config --types" reads the configuration name "--types".
    const std::string_view argument = argv[i];
    if (argument == name) {
      if (i + 1 == argc)
        throw UsageError{std::string(name) + " needs " + std::string(what)};
      return std::string_view(argv[++i]);
    }
    // Relies on `is` having matched, so an equals sign follows the name: for "--timeout=30" the
    // name has 9 characters and substr(10) gives "30". "--config=" gives an empty value.
    return argument.substr(name.size() + 1);
  };
  // The character after the name has to be an equals sign, so that "--configure" is not taken for
  // "--config". The size test comes first and keeps the index in range.
  const auto is = [](std::string_view argument, std::string_view name) {
    return argument == name || (argument.starts_with(name) && argument.size() > name.size() &&
                                argument[name.size()] == '=');
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" counts as a positional, and after "--" everything does, which lets a target whose
    // name starts with a dash be given.
    if (optionsEnded || !argument.starts_with("-") || argument == "-") {
      positional.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--types") {
      arguments.types = true;
    } else if (argument == "--transitive") {
      arguments.transitive = true;
    } else if (argument == "--strict") {
      arguments.strict = true;
    } else if (argument == "--list-targets") {
      arguments.listTargets = true;
    } else if (argument == "--no-configure") {
      arguments.configure = false;
    } else if (is(argument, "--config")) {
      arguments.configuration = FromUtf8(value(i, "--config", "a configuration name"));
    } else if (is(argument, "--timeout")) {
      const std::string_view text = value(i, "--timeout", "a number of seconds");
      int seconds = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
      // from_chars stops at the first character that is no digit, so "10s" parses as 10 but leaves
      // `end` at the "s" and is refused. A number too large for int comes back as an error, and
      // zero and negative numbers are refused too.
      if (error != std::errc() || end != text.data() + text.size() || seconds <= 0)
        throw UsageError{"--timeout: \"" + std::string(text) + "\" is not a number of seconds"};
      arguments.timeoutSeconds = seconds;
    } else if (is(argument, "--culture")) {
      const std::string_view name = value(i, "--culture", "a culture name");
      try {
        // The culture is built during parsing so that an unknown name ends as a usage error with
        // status 2, not as a failure of the run with status 1.
        arguments.culture.emplace(FromUtf8(name));
      } catch (const brackenmoor::platform::ArgumentException&) {
        throw UsageError{"--culture: \"" + std::string(name) + "\" is not a locale name"};
      }
    } else {
      throw UsageError{"unknown option " + std::string(argument)};
    }
  }
  // Returns before the positionals are counted, so --help works alone. An unknown option still
  // throws, since the loop above sees all arguments first.
  if (help)
    return arguments;
  const std::size_t needed = arguments.listTargets ? 1 : 2;
  if (positional.size() != needed) {
    throw UsageError{positional.size() > needed ? "too many arguments"
                     : arguments.listTargets    ? "a build tree is needed"
                                                : "a build tree and a target are needed"};
  }
  if (positional[0].empty())
    throw UsageError{"the build tree is an empty path"};
  arguments.buildDirectory = fs::path(positional[0]);
  if (!arguments.listTargets)
    arguments.target = FromUtf8(positional[1]);
  return arguments;
}

// A module that the child process could not load, and what happened to it there.
struct FailedModule {
  // `what` is a phrase that continues "loading it", as Run prints it: "loading it crashed (signal
  // 11, ...)" or "loading it did not finish within 10 seconds".
  std::u16string name;
  std::string what;
};

// Writes all of `text` to `fd`; false when it cannot.
bool WriteAll(int fd, std::string_view text) {
  // One write may take only part of the text, so the view is shortened by what was written and the
  // rest tried again. An interrupted call wrote nothing and is simply repeated.
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The child's end of the pipe to the parent.
int childPipe = -1;

// In the child: an exception that leaves a static constructor ends the process through
// std::terminate; its message goes to the parent before the process ends.
[[noreturn]] void TerminateInChild() {
  // Kept when terminate was called with no exception in flight, or with one that does not derive
  // from std::exception.
  std::string message = "failed for a reason that cannot be told";
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      message = ToUtf8(brackenmoor::platform::GetMessage(error));
    } catch (...) {
    }
  }
  // The parent reads one record per line. A message with a line break in it would be cut there,
  // and its second part could be read as a record of its own.
  std::replace(message.begin(), message.end(), '\n', ' ');
  // The abort that follows would reach the parent as a mere signal; because this line arrives
  // first, the parent reports the message instead.
  WriteAll(childPipe, "X " + message + "\n");
  std::abort();
}

// In the child: loads each module of the project, saying which before it does, then lists the
// modules or their types as the design-time helpers give them. Lines: "L <module>" before
// loading it, "L" once all are loaded, "T <line of the list>", "X <error>", and "E" at the end.
[[noreturn]] void ListInChild(const brackenmoor::ide::ServiceProvider& provider, bool types,
                              int fd) {
  childPipe = fd;
  std::set_terminate(TerminateInChild);
  int status = 0;
  try {
    using brackenmoor::ide::CMakeTargetType;
    const CMakeTargetType type = provider.Target().type;
    // The artifact of a program or a static library is no module: the helpers pass over it.
    const bool loadable =
        type == CMakeTargetType::SharedLibrary || type == CMakeTargetType::ModuleLibrary;
    for (const brackenmoor::ide::ProjectModule& module : provider.Modules()) {
      if (module.isTarget && !loadable)
        continue;
      // Sent before the load, because a module that crashes or hangs leaves no chance to say so
      // later: the last name the parent received is the one it leaves out. If the parent cannot be
      // written to, going on is pointless.
      if (!WriteAll(fd, "L " + ToUtf8(module.name) + "\n"))
        ::_exit(1);
      // Raises what keeps the module from loading, which the design-time helpers pass over.
      brackenmoor::platform::Assembly::Load(module.name);
    }
    // The list is gathered whole and sent in one go once the helper has returned, so no "T" line
    // goes out when the helper throws.
    std::string lines = "L\n";
    if (types) {
      for (const std::u16string& name : DesignTimeUtilities::GetReferencedTypeNames(&provider))
        lines += "T " + ToUtf8(name) + "\n";
    } else {
      for (const brackenmoor::platform::Assembly* assembly :
           DesignTimeUtilities::GetReferencedAssemblies(&provider))
        lines += "T " + ToUtf8(assembly->Name()) + "\n";
    }
    // Lets the parent tell a list that arrived whole from one cut short.
    lines += "E\n";
    status = WriteAll(fd, lines) ? 0 : 1;
  } catch (const std::exception& error) {
    std::string message = ToUtf8(brackenmoor::platform::GetMessage(error));
    std::replace(message.begin(), message.end(), '\n', ' ');
    WriteAll(fd, "X " + message + "\n");
    status = 1;
  } catch (...) {
    WriteAll(fd, "X failed for a reason that cannot be told\n");
    status = 1;
  }
  ::_exit(status);
}

// Takes a status filled in by waitpid for a child that has ended. The second form covers a module
// that ends the process itself: a static constructor calling exit(0) gives "ended the process
// (exit status 0)".
std::string Describe(int status) {
  if (WIFSIGNALED(status)) {
    return "crashed (signal " + std::to_string(WTERMSIG(status)) + ", " +
           ::strsignal(WTERMSIG(status)) + ")";
  }
  return "ended the process (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
}

// The modules of the project, or their type names, listed in child processes: a module that
// fails to load there is left out, and the listing starts again without it.
std::vector<std::string> ListIsolated(const brackenmoor::ide::ServiceProvider& provider, bool types,
                                      int timeoutSeconds, std::vector<FailedModule>& failed) {
  std::vector<std::u16string> excluded;
  for (;;) {
    const brackenmoor::ide::ServiceProvider project = provider.Without(excluded);
    int fds[2];
    // Close-on-exec keeps a program that a module starts from inheriting the write end, which
    // would hold back the end of file the parent waits for.
    if (::pipe2(fds, O_CLOEXEC) != 0)
      throw std::runtime_error("a pipe to the listing process cannot be made");
    // Text still buffered at the fork would exist in both processes and could be written twice.
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = ::fork();
    if (child < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      throw std::runtime_error("the listing process cannot be started");
    }
    // Each side closes the end it does not use. The parent must close fds[1] before reading, or
    // its own copy would keep read from ever reporting the end of the pipe.
    if (child == 0) {
      ::close(fds[0]);
      ListInChild(project, types, fds[1]);
    }
    ::close(fds[1]);

    std::string received;
    std::vector<std::string> lines;
    std::string module;  // the one being loaded, empty once all are
    std::string error;
    bool ended = false, timedOut = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
      // Worked out again on every pass, so that interruptions and partial reads do not lengthen
      // the wait: with 10 seconds allowed and a signal after 4, the next poll waits about 6000 ms.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd poller{fds[0], POLLIN, 0};
      // A deadline already past becomes 0, since a negative timeout would make poll wait without
      // limit. Data already in the pipe is still read in that case.
      const int ready = ::poll(&poller, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready == 0) {
        // SIGKILL cannot be caught or ignored by the module's code, so the waitpid below does not
        // wait on a hung module.
        timedOut = true;
        ::kill(child, SIGKILL);
        break;
      }
      char buffer[4096];
      const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR)
        continue;
      // Zero is the end of the pipe, the normal way out of this loop: the child has ended and its
      // write end is closed.
      if (got <= 0)
        break;
      // A read may end in the middle of a line, so the tail stays in `received`: after "L co" and
      // then "re\nL", the line "L core" is handled and "L" waits for the rest.
      received.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t newline; (newline = received.find('\n')) != std::string::npos;) {
        const std::string line = received.substr(0, newline);
        received.erase(0, newline + 1);
        if (line.starts_with("L")) {
          // "L core" has more than two characters and gives "core"; a bare "L" gives the empty
          // name, meaning that no module is being loaded.
          module = line.size() > 2 ? line.substr(2) : std::string();
          deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        } else if (line.starts_with("T ")) {
          lines.push_back(line.substr(2));
        } else if (line.starts_with("X ")) {
          error = line.substr(2);
        } else if (line == "E") {
          ended = true;
        }
      }
    }
    ::close(fds[0]);
    int status = 0;
    // Collects the child in every case, killed or not, so that no zombie is left behind when the
    // next round starts.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      return lines;
    // The order matters. A child killed for its delay would otherwise read as crashed by a signal,
    // and one that aborted after sending its message would lose that message.
    const std::string what = timedOut ? "did not finish within " + std::to_string(timeoutSeconds) +
                                            (timeoutSeconds == 1 ? " second" : " seconds")
                             : !error.empty() ? "raised: " + error
                                              : Describe(status);
    // With no module to name there is nothing to exclude, and another round would run the same
    // way; the failure becomes an error of the whole run.
    if (module.empty())
      throw std::runtime_error(std::string(types ? "listing the types " : "listing the modules ") +
                               what);
    failed.push_back({FromUtf8(module), what});
    excluded.push_back(FromUtf8(module));
  }
}

std::string Field(std::u16string_view text) {
  return ToUtf8(text);
}

// Gathers all rows before writing any. A target without artifacts gets "-" in both of the last
// columns, which keeps five fields in each row; with several artifacts only the first is shown.
int ListTargets(const brackenmoor::ide::CMakeBuildTree& tree, const Arguments& arguments) {
  if (arguments.configuration)
    tree.Configuration(*arguments.configuration);  // raises, naming the valid ones
  std::string out;
  for (const brackenmoor::ide::CMakeConfiguration& configuration : tree.Configurations()) {
    if (arguments.configuration && configuration.name != *arguments.configuration)
      continue;
    for (const brackenmoor::ide::CMakeTarget& target : configuration.targets) {
      out += Field(configuration.name) + '\t' + Field(target.name) + '\t' +
             Field(ToString(target.type)) + '\t' +
             (target.artifacts.empty()            ? "-"
              : brackenmoor::ide::IsBuilt(target) ? "built"
                                                  : "not built") +
             '\t' + (target.artifacts.empty() ? "-" : target.artifacts.front().string()) + '\n';
    }
  }
  // The flush comes before the test so that a failed write, such as to a full disk, already shows
  // in the state of the stream.
  std::cout << out << std::flush;
  return std::cout ? 0 : 1;
}

int Run(const Arguments& arguments) {
  // Has to come before the listing, because the child that builds the list inherits the current
  // culture through the fork.
  if (arguments.culture)
    CultureInfo::SetCurrentCulture(*arguments.culture);
  if (arguments.configure &&
      !brackenmoor::ide::CMakeBuildTree::HasReply(arguments.buildDirectory)) {
    // Goes to standard error so that standard output holds nothing but the list.
    std::cerr << kName << ": " << arguments.buildDirectory.string()
              << " holds no reply yet: running cmake on it\n"
              << std::flush;
    brackenmoor::ide::CMakeBuildTree::Configure(arguments.buildDirectory);
  }
  const auto tree =
      std::make_shared<const brackenmoor::ide::CMakeBuildTree>(arguments.buildDirectory);
  if (arguments.listTargets)
    return ListTargets(*tree, arguments);
  const auto provider = brackenmoor::ide::ServiceProvider::ForTarget(
      tree, arguments.target, arguments.configuration,
      arguments.transitive ? brackenmoor::ide::ReferenceScope::WithLinkInterfaces
                           : brackenmoor::ide::ReferenceScope::Linked);

  // Collects both reasons for a partial answer: files that do not exist, known before any loading,
  // and modules that failed in a child. Whether it is empty decides the exit status.
  std::vector<std::string> problems;
  for (const brackenmoor::ide::LeftOutModule& left : provider.LeftOut()) {
    problems.push_back(Field(left.module.name) + ": " + left.module.file.string() +
                       " does not exist (not built in the configuration " +
                       (provider.Configuration().name.empty()
                            ? std::string("\"\"")
                            : Field(provider.Configuration().name)) +
                       ", or deleted)");
  }
  // Held back until the problems are known, since --strict prints no list at all when one is
  // missing.
  std::string out;
  std::vector<FailedModule> failed;
  for (const std::string& line :
       ListIsolated(provider, arguments.types, arguments.timeoutSeconds, failed))
    out += line + '\n';
  for (const FailedModule& module : failed)
    problems.push_back(Field(module.name) + ": loading it " + module.what + "; it is left out");
  for (const std::string& problem : problems)
    std::cerr << kName << ": " << problem << '\n';
  if (!problems.empty() && arguments.strict) {
    std::cerr << kName << ": the answer is partial (--strict)\n";
    return 1;
  }
  std::cout << out << std::flush;
  if (!std::cout) {
    std::cerr << kName << ": the list cannot be written\n";
    return 1;
  }
  return problems.empty() ? 0 : kPartial;
}

}  // namespace

// Keeps the kinds of failure apart: a refused command line gives 2 together with the usage text,
// an exception out of Run gives 1, and otherwise the status is the one Run returns.
int main(int argc, char** argv) {
  bool help = false;
  Arguments arguments;
  try {
    arguments = Parse(argc, argv, help);
  } catch (const UsageError& error) {
    std::cerr << kName << ": " << error.message << '\n' << kUsage;
    return 2;
  }
  // Help that was asked for is a result, so it goes to standard output with status 0, before any
  // build tree is touched.
  if (help) {
    std::cout << kUsage << kHelp;
    return 0;
  }
  try {
    return Run(arguments);
  } catch (const std::exception& error) {
    // A platform error's own message, without the parameter name that an ArgumentException's
    // what() adds (the tree has no such target: the message says so).
    std::cerr << kName << ": " << ToUtf8(brackenmoor::platform::GetMessage(error)) << '\n';
  } catch (...) {
    std::cerr << kName << ": failed for a reason that cannot be told\n";
  }
  return 1;
}
