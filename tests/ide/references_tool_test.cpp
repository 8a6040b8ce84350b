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
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ide/scratch_tree.h"

// Starts the command-line tool as a child process, captures its output and errors in files, and
// checks both together with the exit status. The statuses tell the outcomes apart: 0 for a whole
// answer, 1 for an error, 2 for a command line it does not take, 3 for a partial answer. Tests
// that delete or truncate files of the built tree work on a ScratchTree copy, while the unbuilt
// tree is changed in place. Tables of cases cover configurations, misuse and failures, and one
// test holds the tool's answer against what readelf prints. The children inherit environ, which
// POSIX leaves to the program to declare.
extern char** environ;

namespace brackenmoor::ide {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

// A tree with the single configuration Debug, whose libraries lie directly in lib/.
const fs::path kBuild = IDE_PROJECT_BUILD_DIR;
// Here each configuration has its own subfolder, such as lib/Release/.
const fs::path kMulti = IDE_PROJECT_MULTI_DIR;
// Changed in place by ConfiguresATreeThatHoldsNoReplyYet, which first deletes its .cmake folder.
const fs::path kFresh = IDE_PROJECT_FRESH_DIR;
const fs::path kTool = REFERENCES_TOOL;

struct Result {
  // Stays -1 when the program could not be started, a value that no real exit status takes.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, so a program that never started shows
// empty output.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `program` with `arguments`, its output and errors going to files of a scratch folder.
Result RunProgram(const fs::path& program, const std::vector<std::string>& arguments) {
  // The process id keeps test processes that run at the same time apart. Within one process the
  // runs follow one another, and each removes the folder at its end.
  const fs::path folder = fs::path(testing::TempDir()) / ("tool-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path out = folder / "out", err = folder / "err";
  // The program's own name goes first, as argv[0]. The vector must be complete before the pointers
  // into its strings are taken, since growing it could move them.
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv)
    pointers.push_back(argument.data());
  // posix_spawn finds the end of the argument list by this null pointer.
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Files instead of pipes: the child can write any amount to both streams without waiting for a
  // reader, so the parent can simply wait for it to end.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  Result result;
  // A name without a slash, such as "readelf", is looked up on the PATH. No shell is involved, so
  // arguments arrive unchanged, even empty ones. The call returns an error number, and 0 means
  // that the child was made.
  if (posix_spawnp(&child, program.c_str(), &actions, nullptr, pointers.data(), environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives 128 plus the signal number, as in a shell: signal 9 becomes
    // 137, which keeps a crash apart from the tool's own statuses 0 to 3.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read only after waitpid, when the child has written everything, and before the folder is
  // removed.
  result.out = Slurp(out);
  result.err = Slurp(err);
  fs::remove_all(folder);
  return result;
}

Result RunTool(const std::vector<std::string>& arguments) {
  return RunProgram(kTool, arguments);
}

// A newline at the end makes no extra line: "a\nb\n" gives two lines, and an empty text gives
// none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The lines of `text` that do not name a type of the platform layer.
std::vector<std::string> ProjectLines(const std::string& text) {
  // The filter below looks for "brackenmoor::" with its colons, so it drops type names only; a
  // module name like brackenmoor-platform would stay.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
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
  // A whole answer leaves standard error empty.
  EXPECT_EQ(result.err, "");
}

TEST(ReferencesTool, ListsThePublicTopLevelTypesSortedUnderTheCulture) {
  // Not springs (linked only through gears), not the nested gears::Gear::Tooth, not the
  // non-public gears::Lubricant.
  const Result invariant = RunTool({kBuild.string(), "machine", "--types", "--culture", "C"});
  EXPECT_EQ(invariant.exitCode, 0) << invariant.err;
  // ElementsAre fails on an extra line as well as on a missing one, so this also proves that
  // springs and the nested and non-public types are absent.
  EXPECT_THAT(
      ProjectLines(invariant.out),
      testing::ElementsAre("gears::Gear", "levers::Aarhus", "levers::Fulcrum", "levers::Lever",
                           "machine::Machine", "plugin::Plugin", "ratchet::Ratchet"));
  // ProjectLines dropped the platform's types, so their place at the front is checked on the raw
  // output.
  EXPECT_THAT(invariant.out, StartsWith("brackenmoor::platform::"));

  // Danish sorts "aa" after "z".
  const Result danish = RunTool({kBuild.string(), "--culture=da_DK", "machine", "--types"});
  EXPECT_EQ(danish.exitCode, 0) << danish.err;
  EXPECT_THAT(
      ProjectLines(danish.out),
      testing::ElementsAre("gears::Gear", "levers::Fulcrum", "levers::Lever", "levers::Aarhus",
                           "machine::Machine", "plugin::Plugin", "ratchet::Ratchet"));
}

// The deletions add up within one scratch tree: first pulley, then crane as well.
TEST(ReferencesTool, SaysWhichModulesAreMissingAndExitsWithThePartialStatus) {
  const ScratchTree scratch(kBuild);
  fs::remove(scratch.Tree() / "pulley/libpulley.so");
  const Result withoutPlugin = RunTool({scratch.Tree().string(), "crane"});
  // Status 3 still comes with a list: what could be found goes to standard output, what is missing
  // to standard error.
  EXPECT_EQ(withoutPlugin.exitCode, 3) << withoutPlugin.err;
  EXPECT_EQ(withoutPlugin.out, "brackenmoor-platform\ncrane\nlevers\nbrackenmoor-common\n");
  EXPECT_EQ(withoutPlugin.err,
            "brackenmoor-references: pulley: " + (scratch.Tree() / "pulley/libpulley.so").string() +
                " does not exist (not built in the configuration Debug, or "
                "deleted)\n");

  fs::remove(scratch.Tree() / "lib/libcrane.so");
  const Result withoutOwnModule = RunTool({scratch.Tree().string(), "crane"});
  EXPECT_EQ(withoutOwnModule.exitCode, 3) << withoutOwnModule.err;
  // The core library and the references of crane are listed even though crane's own module is
  // gone, so they cannot have been read from that file.
  EXPECT_EQ(withoutOwnModule.out, "brackenmoor-platform\nlevers\nbrackenmoor-common\n");
  // Exactly two lines, the target's own module before its plug-in.
  EXPECT_THAT(
      Lines(withoutOwnModule.err),
      testing::ElementsAre(HasSubstr("crane: " + (scratch.Tree() / "lib/libcrane.so").string()),
                           HasSubstr("pulley: ")));

  // --strict: an error, and no list.
  for (const char* option : {"", "--types"}) {
    std::vector<std::string> arguments{scratch.Tree().string(), "crane", "--strict"};
    // The empty string stands for no option. Passed on, it would reach the tool as one more
    // argument.
    if (*option != 0)
      arguments.push_back(option);
    const Result strict = RunTool(arguments);
    EXPECT_EQ(strict.exitCode, 1) << option;
    // Nothing on standard output, so a caller that reads only the list cannot take a partial one
    // for the whole.
    EXPECT_EQ(strict.out, "") << option;
    EXPECT_THAT(strict.err, HasSubstr("pulley: "));
    EXPECT_THAT(strict.err, testing::EndsWith("the answer is partial (--strict)\n"));
  }

  // A target that no build made.
  const Result unbuilt = RunTool({kBuild.string(), "capstan"});
  // CMake knows the target although its file was never made, so this is a partial answer and not
  // an unknown target.
  EXPECT_EQ(unbuilt.exitCode, 3);
  EXPECT_EQ(unbuilt.out, "brackenmoor-platform\nlevers\n");
  EXPECT_THAT(unbuilt.err,
              HasSubstr("capstan: " + (kBuild / "lib/libcapstan.so").string() + " does not exist"));
}

// The tool on the multi-configuration tree, built in Release only.
struct ConfigurationCase {
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> arguments;  // after the tree
  int exitCode;
  // Compared as a whole, unlike the messages, which are searched for as substrings.
  std::string out;
  // An empty list is a check of its own: standard error must then be empty.
  std::vector<std::string> says;  // on standard error
};

// GoogleTest finds this through the namespace of its argument and shows the case by its name;
// without it, a failure would print the raw bytes of the struct.
void PrintTo(const ConfigurationCase& c, std::ostream* out) {
  *out << c.name;
}

class ReferencesToolConfiguration : public testing::TestWithParam<ConfigurationCase> {};

TEST_P(ReferencesToolConfiguration, ReadsTheConfigurationThatIsBuiltOrNamed) {
  // The tree goes first and the case's arguments after it, which lets NamedNotBuilt put its option
  // before the target.
  std::vector<std::string> arguments{kMulti.string()};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const Result result = RunTool(arguments);
  EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
  EXPECT_EQ(result.out, GetParam().out);
  for (const std::string& says : GetParam().says)
    EXPECT_THAT(result.err, HasSubstr(says));
  if (GetParam().says.empty()) {
    EXPECT_EQ(result.err, "");
  }
}

// Without --config the tool settles on Release for machine, the one configuration in which it is
// built. A named configuration is kept even when nothing of it is built: Debug gives status 3 and
// a message for each missing module. With no name and no built configuration, as for capstan,
// there is nothing to choose, so that is an error with status 1. The last two cases check that the
// message lists the valid names.
INSTANTIATE_TEST_SUITE_P(
    ReferencesTool, ReferencesToolConfiguration,
    testing::Values(
        ConfigurationCase{
            "BuiltOneUnnamed",
            {"machine"},
            0,
            "brackenmoor-platform\nmachine\ngears\nlevers\nbrackenmoor-platform\nplugin\n"
            "ratchet\n",
            {}},
        ConfigurationCase{"Named",
                          {"crane", "--config", "Release"},
                          0,
                          "brackenmoor-platform\ncrane\nlevers\nbrackenmoor-common\npulley\n",
                          {}},
        ConfigurationCase{"NamedNotBuilt",
                          {"--config=Debug", "crane"},
                          3,
                          "brackenmoor-platform\nbrackenmoor-common\n",
                          {"crane: " + (kMulti / "lib/Debug/libcrane.so").string() +
                               " does not exist (not built in the configuration Debug",
                           "levers: " + (kMulti / "lib/Debug/liblevers.so").string(),
                           "pulley: " + (kMulti / "pulley/Debug/libpulley.so").string()}},
        ConfigurationCase{"BuiltInNone",
                          {"capstan"},
                          1,
                          "",
                          {"The target capstan of the build tree " + kMulti.string() +
                           " is built in none of its configurations (Debug, Release, "
                           "RelWithDebInfo)"}},
        ConfigurationCase{"UnknownConfiguration",
                          {"machine", "--config", "Fast"},
                          1,
                          "",
                          {"has no configuration Fast (its configurations: Debug, Release, "
                           "RelWithDebInfo)."}},
        ConfigurationCase{"UnknownTarget",
                          {"winch"},
                          1,
                          "",
                          {"has no target winch (its targets: capstan, chassis, crane, fault, "
                           "flare, gears, hoist, jack, levers, machine, plugin, pulley, ratchet, "
                           "solver, springs, stall, wagon, wheel)."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReferencesTool, ListsTheTargetsOfEachConfigurationAndWhetherTheyAreBuilt) {
  const Result multi = RunTool({kMulti.string(), "--list-targets"});
  EXPECT_EQ(multi.exitCode, 0) << multi.err;
  const std::vector<std::string> lines = Lines(multi.out);
  // Three configurations times 18 targets make 54 lines. The 18 are the names listed in the
  // UnknownTarget case above, so a new target in the fixture project changes both places.
  EXPECT_EQ(lines.size(), 3u * 18u);
  // A line has five fields separated by tabs: configuration, target, kind, whether it is built,
  // and the path of its file. Contains compares the whole line, but not its position.
  const auto has = [&](const std::string& line) { EXPECT_THAT(lines, testing::Contains(line)); };
  has("Debug\tgears\tSHARED_LIBRARY\tnot built\t" + (kMulti / "lib/Debug/libgears.so").string());
  has("Release\tgears\tSHARED_LIBRARY\tbuilt\t" + (kMulti / "lib/Release/libgears.so").string());
  // Not built even in Release, since capstan is left out of the default build.
  has("Release\tcapstan\tSHARED_LIBRARY\tnot built\t" +
      (kMulti / "lib/Release/libcapstan.so").string());
  has("Release\twagon\tEXECUTABLE\tbuilt\t" + (kMulti / "Release/wagon").string());
  has("Release\tpulley\tMODULE_LIBRARY\tbuilt\t" +
      (kMulti / "pulley/Release/libpulley.so").string());
  // The first and the last line show that the configurations come in the order Debug, Release,
  // RelWithDebInfo.
  EXPECT_THAT(lines.front(), StartsWith("Debug\t"));
  EXPECT_THAT(lines.back(), StartsWith("RelWithDebInfo\t"));

  const Result release = RunTool({kMulti.string(), "--list-targets", "--config", "Release"});
  EXPECT_EQ(release.exitCode, 0) << release.err;
  // A third of the 54 lines above.
  EXPECT_EQ(Lines(release.out).size(), 18u);
  for (const std::string& line : Lines(release.out))
    EXPECT_THAT(line, StartsWith("Release\t"));

  // A tree with one configuration still names it in the first field. The static library lies at
  // the top of the tree, not in lib/.
  const Result single = RunTool({kBuild.string(), "--list-targets"});
  EXPECT_THAT(Lines(single.out), testing::Contains("Debug\tchassis\tSTATIC_LIBRARY\tbuilt\t" +
                                                   (kBuild / "libchassis.a").string()));

  const Result unknown = RunTool({kMulti.string(), "--list-targets", "--config", "Fast"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_THAT(unknown.err, HasSubstr("(its configurations: Debug, Release, RelWithDebInfo)"));
}

// The module name of a NEEDED entry: "gears" for "libgears.so.1".
std::string NeededModule(std::string entry) {
  if (entry.starts_with("lib"))
    entry.erase(0, 3);
  return entry.substr(0, entry.find(".so"));
}

// The libraries of the fixture and of this package among `names`, in order.
std::vector<std::string> OwnLibraries(const std::vector<std::string>& names) {
  // Leaves out system libraries such as libc, which readelf shows and the tool does not list.
  // Plug-ins are not in the set either: the tool lists pulley for crane, but a module loaded by
  // name is no NEEDED entry. Repeated names stay repeated.
  static const std::set<std::string> kOwn{"springs",
                                          "gears",
                                          "levers",
                                          "ratchet",
                                          "machine",
                                          "crane",
                                          "hoist",
                                          "wheel",
                                          "capstan",
                                          "jack",
                                          "brackenmoor-platform",
                                          "brackenmoor-common"};
  std::vector<std::string> own;
  for (const std::string& name : names) {
    if (kOwn.contains(name))
      own.push_back(name);
  }
  return own;
}

// Checks the tool against an independent source: the dynamic section that the linker wrote into
// each built file. Two trees times six targets make twelve comparisons.
TEST(ReferencesTool, TransitiveGivesWhatTheLinkerRecordedAsNeeded) {
  struct Tree {
    // The folders are relative to the tree and end in a slash unless empty, because they are
    // joined to the file name as plain text.
    fs::path tree;
    std::vector<std::string> configuration;
    std::string programFolder, libraryFolder;
  };
  for (const Tree& tree : {Tree{kBuild, {}, "", "lib/"},
                           Tree{kMulti, {"--config", "Release"}, "Release/", "lib/Release/"}}) {
    for (const std::string target : {"wagon", "wheel", "gears", "crane", "levers", "springs"}) {
      // Names the tree and the target in the message of any check that fails below, since all
      // rounds share the same lines.
      SCOPED_TRACE(tree.tree.string() + " " + target);
      std::vector<std::string> arguments{tree.tree.string(), target, "--transitive"};
      arguments.insert(arguments.end(), tree.configuration.begin(), tree.configuration.end());
      const Result transitive = RunTool(arguments);
      EXPECT_EQ(transitive.exitCode, 0) << transitive.err;
      // After the core library and the target's own module.
      std::vector<std::string> references = Lines(transitive.out);
      ASSERT_FALSE(references.empty());
      // For wagon the output is platform, wheel, crane, gears, springs, platform. Erasing the
      // first leaves the second platform entry, which stands for the library that wagon links. A
      // program is not listed as a module of its own, so the next step erases nothing for it.
      references.erase(references.begin());
      if (!references.empty() && references.front() == target)
        references.erase(references.begin());

      // For gears in the Release tree this gives lib/Release/libgears.so, and for wagon
      // Release/wagon.
      const fs::path artifact = target == "wagon"
                                    ? tree.tree / (tree.programFolder + target)
                                    : tree.tree / (tree.libraryFolder + "lib" + target + ".so");
      // -d prints the dynamic section, and -W keeps readelf from breaking long lines. The test
      // needs readelf on the PATH and stops at the assertion below without it.
      const Result elf = RunProgram("readelf", {"-d", "-W", artifact.string()});
      ASSERT_EQ(elf.exitCode, 0) << elf.err;
      std::vector<std::string> needed;
      std::istringstream in(elf.out);
      for (std::string line; std::getline(in, line);) {
        const auto open = line.find("(NEEDED)");
        if (open == std::string::npos)
          continue;
        // The library's name stands in square brackets after the tag: "(NEEDED) Shared library:
        // [libgears.so]" gives libgears.so, then "gears".
        const auto from = line.find('[', open), to = line.find(']', open);
        needed.push_back(NeededModule(line.substr(from + 1, to - from - 1)));
      }
      // Vectors are compared, so the order of the references has to match the linker's too, not
      // only the set.
      EXPECT_EQ(OwnLibraries(references), OwnLibraries(needed)) << elf.out;
    }
  }
  // What the link interfaces bring along, after what the target links itself.
  EXPECT_EQ(RunTool({kBuild.string(), "wagon", "--transitive"}).out,
            "brackenmoor-platform\nwheel\ncrane\ngears\nsprings\nbrackenmoor-platform\n");
  // Without --transitive only the libraries that wagon names itself are left; gears, springs and
  // the platform came through them.
  EXPECT_EQ(RunTool({kBuild.string(), "wagon"}).out, "brackenmoor-platform\nwheel\ncrane\n");
}

TEST(ReferencesTool, LoadsInAChildSoThatFaultyModulesAreReportedAndLeftOut) {
  // stall never returns from its constructor, so the run lasts at least until the timeout; two
  // seconds keep the test short.
  const Result result =
      RunTool({kBuild.string(), "jack", "--types", "--timeout", "2", "--culture", "C"});
  EXPECT_EQ(result.exitCode, 3) << result.err;
  // The types of jack and levers are complete although three other modules failed: one faulty
  // module does not cost the others.
  EXPECT_THAT(ProjectLines(result.out), testing::ElementsAre("jack::Jack", "levers::Aarhus",
                                                             "levers::Fulcrum", "levers::Lever"));
  EXPECT_THAT(result.out, StartsWith("brackenmoor::platform::"));
  // Kept as a matcher because the run without --types must report the same. The text for fault is
  // left open after "signal", since the signal that __builtin_trap raises depends on the
  // processor.
  const auto faults = testing::ElementsAre(
      StartsWith("brackenmoor-references: fault: loading it crashed (signal "),
      "brackenmoor-references: flare: loading it raised: flare: the static constructor raises; "
      "it is left out",
      "brackenmoor-references: stall: loading it did not finish within 2 seconds; it is left "
      "out");
  EXPECT_THAT(Lines(result.err), faults);

  // Listing the modules loads them too, in the child as well.
  const Result modules = RunTool({kBuild.string(), "jack", "--timeout", "2"});
  EXPECT_EQ(modules.exitCode, 3) << modules.err;
  EXPECT_EQ(modules.out, "brackenmoor-platform\njack\nlevers\n");
  EXPECT_THAT(Lines(modules.err), faults);

  // A timeout of one second also checks the singular in the message, and --strict turns the
  // partial answer into an error without a list.
  const Result strict = RunTool({kBuild.string(), "jack", "--types", "--timeout=1", "--strict"});
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_EQ(strict.out, "");
  EXPECT_THAT(strict.err, HasSubstr("stall: loading it did not finish within 1 second;"));
}

// The three runs build on one another and must stay in this order: refused, configured, then read
// from the reply.
TEST(ReferencesTool, ConfiguresATreeThatHoldsNoReplyYet) {
  // A tree configured without the query, never built: every run here is its first.
  fs::remove_all(kFresh / ".cmake");
  // Comes first, while there is no reply: --no-configure must turn that into an error.
  const Result refused = RunTool({kFresh.string(), "wheel", "--no-configure"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("run cmake on it again"));
  // The refused run must not have started cmake behind the user's back.
  EXPECT_FALSE(fs::exists(kFresh / ".cmake/api/v1/reply"));

  const Result first = RunTool({kFresh.string(), "wheel"});
  EXPECT_EQ(first.exitCode, 3) << first.err;  // configured, not built
  EXPECT_EQ(first.out, "brackenmoor-platform\n");
  EXPECT_THAT(first.err, HasSubstr("holds no reply yet: running cmake on it"));
  EXPECT_THAT(first.err,
              HasSubstr("wheel: " + (kFresh / "lib/libwheel.so").string() + " does not exist"));
  // The query stays in the tree, so that later runs of cmake write a reply for this client again.
  EXPECT_TRUE(fs::is_regular_file(kFresh / ".cmake/api/v1/query/client-brackenmoor/query.json"));

  // The second run reads the reply the first one had written.
  const Result second = RunTool({kFresh.string(), "--list-targets"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  // No second run of cmake: the reply on disk is enough, even though wheel is still not built.
  EXPECT_THAT(second.err, testing::Not(HasSubstr("running cmake")));
  EXPECT_THAT(Lines(second.out),
              testing::Contains(StartsWith("Debug\twheel\tSHARED_LIBRARY\tnot built\t")));
}

TEST(ReferencesTool, ReportsACMakeThatFailsOnTheTree) {
  // A copy of a tree: its cache names the original folder, and cmake refuses to run on it.
  const ScratchTree scratch(kBuild);
  // Without its reply the copy has to be configured again, which is what makes the tool start
  // cmake here.
  fs::remove_all(scratch.Tree() / ".cmake/api/v1/reply");
  const Result result = RunTool({scratch.Tree().string(), "machine"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  // The status in the message is that of cmake; the tool's own status 1 is checked separately
  // above.
  EXPECT_THAT(result.err, HasSubstr(scratch.Tree().string() + " failed (exit status 1)"));
}

TEST(ReferencesTool, ExplainsItselfOnRequest) {
  for (const char* option : {"--help", "-h"}) {
    const Result result = RunTool({option});
    EXPECT_EQ(result.exitCode, 0);
    // Help that was asked for goes to standard output with status 0; the misuse cases below expect
    // the usage on standard error with status 2.
    EXPECT_THAT(result.out, StartsWith("usage: brackenmoor-references <build-dir> <target>"));
    for (const char* says : {"--culture NAME", "--config NAME", "--transitive", "--strict",
                             "--timeout SECONDS", "--list-targets", "--no-configure",
                             "Exit status: 0 the whole answer; 1 an error; 2 a command line it "
                             "does not take; 3 a\npartial answer"})
      EXPECT_THAT(result.out, HasSubstr(says));
    EXPECT_EQ(result.err, "");
  }
}

struct Misuse {
  const char* name;
  std::vector<std::string> arguments;
  // The beginning of the message, right after the tool's name and a colon.
  const char* says;
};

void PrintTo(const Misuse& misuse, std::ostream* out) {
  *out << misuse.name;
}

class ReferencesToolMisuse : public testing::TestWithParam<Misuse> {};

TEST_P(ReferencesToolMisuse, ExitsWithUsage) {
  const Result result = RunTool(GetParam().arguments);
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, StartsWith(std::string("brackenmoor-references: ") + GetParam().says));
  // The newline in front checks that the usage starts on a line of its own, after the message.
  EXPECT_THAT(result.err, HasSubstr("\nusage: brackenmoor-references <build-dir> <target>"));
}

// A missing value, a malformed one and an unknown option each get their own message. An empty tree
// path counts as given but is refused by name, and a timeout of 0 is refused like a word. With
// --list-targets a single argument, the tree, is expected, so a target after it is one too many.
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
        Misuse{"EmptyTree", {"", "machine"}, "the build tree is an empty path"},
        Misuse{"ConfigWithoutName", {kBuild.string(), "machine", "--config"}, "--config needs"},
        Misuse{"TimeoutNotANumber",
               {kBuild.string(), "machine", "--timeout", "soon"},
               "--timeout: \"soon\" is not a number of seconds"},
        Misuse{"TimeoutZero",
               {kBuild.string(), "machine", "--timeout=0"},
               "--timeout: \"0\" is not a number of seconds"},
        Misuse{"ListTargetsWithATarget",
               {kBuild.string(), "--list-targets", "machine"},
               "too many arguments"},
        Misuse{"ListTargetsWithoutTree", {"--list-targets"}, "a build tree is needed"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Failure {
  const char* name;
  // Runs on the scratch copy before the tool starts; it may delete or cut files there freely.
  std::function<void(const fs::path& tree)> damage;
  std::vector<std::string> arguments;  // after the tree
  const char* says;
};

void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.name;
}

class ReferencesToolFailure : public testing::TestWithParam<Failure> {};

TEST_P(ReferencesToolFailure, ExitsWithAMessage) {
  // A new copy for each case, so the damage of one does not reach the next.
  const ScratchTree scratch(kBuild);
  GetParam().damage(scratch.Tree());
  std::vector<std::string> arguments{scratch.Tree().string()};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const Result result = RunTool(arguments);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, StartsWith("brackenmoor-references: "));
  EXPECT_THAT(result.err, HasSubstr(GetParam().says));
  // One line only: a failure prints its message without the usage text that follows a misuse.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

// Cuts the matching files directly in `folder` to half their size, rounded down: 4001 bytes become
// 2000. Half a JSON object lacks its closing brace, so it cannot be parsed. A prefix is used
// because CMake adds a hash to the names of its reply files.
void Truncate(const fs::path& folder, std::string_view prefix) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) {
      fs::resize_file(entry.path(), fs::file_size(entry.path()) / 2);
    }
  }
}

// NoReply needs --no-configure, or the tool would run cmake on the copy instead of reporting the
// gap. UnknownTarget damages nothing: there the error lies in the argument, and the tree is whole.
INSTANTIATE_TEST_SUITE_P(
    ReferencesTool, ReferencesToolFailure,
    testing::Values(
        Failure{"NoReply",
                [](const fs::path& tree) { fs::remove_all(tree / ".cmake/api/v1/reply"); },
                {"machine", "--no-configure"},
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
