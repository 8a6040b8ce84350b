// brackenmoor-references, run as a program on the fixture project's tree and damaged copies.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ide/scratch_tree.h"

// POSIX leaves it to the program to declare this variable; RunTool hands it to posix_spawn so that
// the tool inherits the test's environment.
extern char** environ;

namespace brackenmoor::ide {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

const fs::path kBuild = IDE_PROJECT_BUILD_DIR;
const fs::path kTool = REFERENCES_TOOL;

struct Result {
  // Stays -1 when the tool could not be started, a value that no exit status or signal maps to, so
  // every exit code check then fails.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Binary mode keeps the bytes as the tool wrote them. A file that cannot be opened gives an empty
// string, as an empty file does.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the tool with `arguments`, its output and errors going to files of a scratch folder.
Result RunTool(const std::vector<std::string>& arguments) {
  // The process id keeps test processes that run at the same time apart. Within one process the
  // runs follow each other and each removes the folder at its end, so the name can be used again.
  const fs::path folder = fs::path(testing::TempDir()) / ("tool-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path out = folder / "out", err = folder / "err";
  std::vector<std::string> argv{kTool.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // Pointers are taken only once argv is complete, because a growing vector may move its strings.
  // The loop variable is a non-const reference since posix_spawn wants char* and the pointers must
  // lead to the strings in argv, not to copies.
  for (std::string& argument : argv)
    pointers.push_back(argument.data());
  // posix_spawn finds the end of the argument list by this null pointer.
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The file is opened in the child as descriptor 1, and the next action does the same for
  // descriptor 2, so the test's own output is not redirected.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  Result result;
  // posix_spawn returns 0 on success and an error number otherwise, so a failed start skips the
  // wait and leaves the exit code at -1.
  if (posix_spawn(&child, kTool.c_str(), &actions, nullptr, pointers.data(), environ) == 0) {
    int status = 0;
    // The wait must come before the files are read; otherwise the tool might still be writing
    // them.
    waitpid(child, &status, 0);
    // A tool killed by a signal gets 128 plus the signal number, as in a shell: signal 11 gives
    // 139, which cannot pass for the 0, 1 or 2 that the tests expect.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = Slurp(out);
  result.err = Slurp(err);
  fs::remove_all(folder);
  return result;
}

// The lines of `text` that do not name a type of the platform layer.
std::vector<std::string> ProjectLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The colons matter: a type name such as "brackenmoor::platform::Object" is dropped, while the
    // module name "brackenmoor-platform" would stay.
    if (!line.starts_with("brackenmoor::"))
      lines.push_back(line);
  }
  return lines;
}

TEST(ReferencesTool, ListsTheModulesOfATargetInReferenceOrder) {
  const Result result = RunTool({kBuild.string(), "machine"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The platform twice: as the core library, and as a library that machine links itself.
  EXPECT_EQ(
      result.out,
      "brackenmoor-platform\nmachine\ngears\nlevers\nbrackenmoor-platform\nplugin\nratchet\n");
  EXPECT_EQ(result.err, "");
}

TEST(ReferencesTool, ListsThePublicTopLevelTypesSortedUnderTheCulture) {
  // Not springs (linked only through gears), not the nested gears::Gear::Tooth, not the
  // non-public gears::Lubricant.
  const Result invariant = RunTool({kBuild.string(), "machine", "--types", "--culture", "C"});
  EXPECT_EQ(invariant.exitCode, 0) << invariant.err;
  EXPECT_THAT(
      ProjectLines(invariant.out),
      testing::ElementsAre("gears::Gear", "levers::Aarhus", "levers::Fulcrum", "levers::Lever",
                           "machine::Machine", "plugin::Plugin", "ratchet::Ratchet"));
  // Checked on the raw output, because ProjectLines has dropped the platform's types from the list
  // above.
  EXPECT_THAT(invariant.out, StartsWith("brackenmoor::platform::"));

  // Danish sorts "aa" after "z".
  const Result danish = RunTool({kBuild.string(), "--culture=da_DK", "machine", "--types"});
  // This run also covers the joined spelling "--culture=da_DK" and an option placed between the
  // build tree and the target.
  EXPECT_EQ(danish.exitCode, 0) << danish.err;
  EXPECT_THAT(
      ProjectLines(danish.out),
      testing::ElementsAre("gears::Gear", "levers::Fulcrum", "levers::Lever", "levers::Aarhus",
                           "machine::Machine", "plugin::Plugin", "ratchet::Ratchet"));
}

TEST(ReferencesTool, LeavesOutModulesDeletedAfterTheBuild) {
  const ScratchTree scratch(kBuild);
  fs::remove(scratch.Tree() / "pulley/libpulley.so");
  const Result withoutPlugin = RunTool({scratch.Tree().string(), "crane"});
  // A module file that is gone is no failure: the tool leaves it out, exits with 0 and keeps the
  // order of the others.
  EXPECT_EQ(withoutPlugin.exitCode, 0) << withoutPlugin.err;
  EXPECT_EQ(withoutPlugin.out, "brackenmoor-platform\ncrane\nlevers\nbrackenmoor-common\n");

  // Removed from the same copy, so pulley is still missing in the second run and only crane's own
  // line goes from the expected output.
  fs::remove(scratch.Tree() / "lib/libcrane.so");
  const Result withoutOwnModule = RunTool({scratch.Tree().string(), "crane"});
  EXPECT_EQ(withoutOwnModule.exitCode, 0) << withoutOwnModule.err;
  EXPECT_EQ(withoutOwnModule.out, "brackenmoor-platform\nlevers\nbrackenmoor-common\n");
}

TEST(ReferencesTool, ExplainsItselfOnRequest) {
  for (const char* option : {"--help", "-h"}) {
    const Result result = RunTool({option});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.out, StartsWith("usage: brackenmoor-references <build-dir> <target>"));
    EXPECT_THAT(result.out, HasSubstr("--culture NAME"));
    EXPECT_EQ(result.err, "");
  }
}

struct Misuse {
  const char* name;
  std::vector<std::string> arguments;
  // The start of the message right after the program's name; it may stop early, as "--culture
  // needs" does.
  const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Misuse. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Misuse& misuse, std::ostream* out) {
  *out << misuse.name;
}

class ReferencesToolMisuse : public testing::TestWithParam<Misuse> {};

TEST_P(ReferencesToolMisuse, ExitsWithUsage) {
  const Result result = RunTool(GetParam().arguments);
  // Misuse of the command line exits with 2 and prints the usage, whereas the failures further
  // down exit with 1 and a single line.
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, StartsWith(std::string("brackenmoor-references: ") + GetParam().says));
  EXPECT_THAT(result.err, HasSubstr("\nusage: brackenmoor-references <build-dir> <target>"));
}

// The lambda turns each name into the suffix of the test's name, so the names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    ReferencesTool, ReferencesToolMisuse,
    testing::Values(
        Misuse{"NoArguments", {}, "a build tree and a target are needed"},
        Misuse{"NoTarget", {kBuild.string()}, "a build tree and a target are needed"},
        Misuse{"TooMany", {kBuild.string(), "machine", "gears"}, "too many arguments"},
        Misuse{"UnknownOption", {kBuild.string(), "machine", "--typse"}, "unknown option --typse"},
        Misuse{"CultureWithoutName", {kBuild.string(), "machine", "--culture"}, "--culture needs"},
        Misuse{"CultureNotALocale",
               {kBuild.string(), "machine", "--culture", "../x"},
               "--culture: \"../x\" is not a locale name"},
        Misuse{"EmptyTree", {"", "machine"}, "the build tree is an empty path"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Failure {
  const char* name;
  // Runs on the scratch copy before the tool starts; a case that needs no damage passes an empty
  // lambda.
  std::function<void(const fs::path& tree)> damage;
  std::vector<std::string> arguments;  // after the tree
  const char* says;
};

void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.name;
}

class ReferencesToolFailure : public testing::TestWithParam<Failure> {};

TEST_P(ReferencesToolFailure, ExitsWithAMessage) {
  // Each case damages a copy of its own, so neither the real build tree nor the other cases are
  // affected.
  const ScratchTree scratch(kBuild);
  GetParam().damage(scratch.Tree());
  std::vector<std::string> arguments{scratch.Tree().string()};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const Result result = RunTool(arguments);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, StartsWith("brackenmoor-references: "));
  EXPECT_THAT(result.err, HasSubstr(GetParam().says));
  // Exactly one newline means that the message is a single line and that no usage text follows it.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

// Cuts each file whose name starts with the prefix to half its size, so 1000 bytes become 500 and
// the JSON breaks off in the middle. A prefix is used because CMake puts a hash into the names of
// its reply files.
void Truncate(const fs::path& folder, std::string_view prefix) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) {
      fs::resize_file(entry.path(), fs::file_size(entry.path()) / 2);
    }
  }
}

// The cases go from a missing reply folder, a missing cache file and a cut reply to an intact tree
// that lacks the target. UnknownTarget thus shows that a wrong target name counts as a failure
// with exit code 1, not as misuse.
INSTANTIATE_TEST_SUITE_P(
    ReferencesTool, ReferencesToolFailure,
    testing::Values(
        Failure{"NoReply",
                [](const fs::path& tree) { fs::remove_all(tree / ".cmake/api/v1/reply"); },
                {"machine"},
                "run cmake on it again"},
        Failure{"NotABuildTree",
                [](const fs::path& tree) { fs::remove(tree / "CMakeCache.txt"); },
                {"machine"},
                "is not a CMake build tree"},
        Failure{"TruncatedCodemodel",
                [](const fs::path& tree) { Truncate(tree / ".cmake/api/v1/reply", "codemodel-"); },
                {"machine", "--types"},
                "is not valid JSON"},
        Failure{"UnknownTarget", [](const fs::path&) {}, {"winch"}, "has no target winch"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brackenmoor::ide
