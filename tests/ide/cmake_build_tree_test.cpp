/*
 * Checks how a CMake file API reply becomes a CMakeBuildTree: its configurations, their targets,
 * and what each target links and depends on. Input comes in three forms: the test project's build
 * directories read in place, ScratchTree copies of one of them spoiled on disk, and small JSON
 * replies held in memory and edited as text. Tests on spoiled input make one change, read the
 * tree, then compare the exception type and its message, which in nearly all cases must start with
 * the path at fault. The text edits match exact spelling and spacing, so the JSON builders, the
 * edit rows and the helpers must change together.
 */
#include "brackenmoor/ide/cmake_build_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "ide/detail/reply_files.h"
#include "ide/detail/reply_reader.h"
#include "ide/memory_reply_files.h"
#include "ide/scratch_tree.h"

namespace brackenmoor::ide {
namespace {

namespace fs = std::filesystem;
using platform::FormatException;
using platform::InvalidOperationException;
using platform::IOException;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// The build system passes these paths in as macros. The projects must be configured and built
// before the tests run: kBuild is expected to hold finished libraries, and kMulti to be built in
// its Release configuration alone.
const fs::path kSource = IDE_PROJECT_SOURCE_DIR;
const fs::path kBuild = IDE_PROJECT_BUILD_DIR;
const fs::path kMulti = IDE_PROJECT_MULTI_DIR;

// Keeps the order of `indexes`, so a caller can check link order with ElementsAre. An index
// outside the target list throws from at() and fails the test instead of reading past the end.
std::vector<std::u16string> Names(const CMakeConfiguration& configuration,
                                  const std::vector<std::size_t>& indexes) {
  std::vector<std::u16string> names;
  for (std::size_t i : indexes)
    names.push_back(configuration.targets.at(i).name);
  return names;
}

// Throws rather than returning null, so a missing target fails the test with its name. The
// reference points into the configuration, so the tree that owns it must outlive every use of the
// result.
const CMakeTarget& Target(const CMakeConfiguration& configuration, std::u16string_view name) {
  const CMakeTarget* target = configuration.FindTarget(name);
  if (target == nullptr)
    throw std::runtime_error("no target " + platform::ToUtf8(name));
  return *target;
}

TEST(CMakeBuildTree, ReadsTheTargetsOfTheBuiltProject) {
  const CMakeBuildTree tree(kBuild);
  EXPECT_EQ(tree.BuildDirectory(), kBuild.lexically_normal());
  EXPECT_EQ(tree.SourceDirectory(), kSource.lexically_normal());
  EXPECT_EQ(tree.ReplyIndex().parent_path(), kBuild / ".cmake/api/v1/reply");
  ASSERT_EQ(tree.Configurations().size(), 1u);
  const CMakeConfiguration& configuration = *tree.FindConfiguration();
  EXPECT_EQ(configuration.name, u"Debug");
  // The addresses are compared: lookup by name and lookup without a name must give the same
  // object, not two equal ones.
  EXPECT_EQ(tree.FindConfiguration(u"Debug"), &configuration);
  EXPECT_EQ(tree.FindConfiguration(u"Release"), nullptr);
  EXPECT_EQ(configuration.FindTarget(u"brackenmoor_platform"), nullptr);  // imported

  const CMakeTarget& machine = Target(configuration, u"machine");
  EXPECT_EQ(machine.type, CMakeTargetType::SharedLibrary);
  EXPECT_THAT(machine.artifacts, ElementsAre(kBuild / "lib/libmachine.so"));
  EXPECT_THAT(machine.sources, ElementsAre(kSource / "machine.cpp"));
  EXPECT_EQ(machine.sourceDirectory, kSource.lexically_normal());
  EXPECT_EQ(machine.buildDirectory, kBuild.lexically_normal());
  // Its own link items in the linker's order; springs comes only through gears.
  EXPECT_THAT(Names(configuration, machine.linkDependencies),
              ElementsAre(u"gears", u"chassis", u"levers"));
  // This wider list also holds what comes indirectly and what is needed for build order alone.
  // springs is here because gears needs it, yet it stands neither in linkDependencies nor in
  // orderDependencies. The matcher ignores order because only membership is checked here.
  EXPECT_THAT(Names(configuration, machine.dependencies),
              testing::UnorderedElementsAre(u"gears", u"springs", u"chassis", u"levers", u"plugin",
                                            u"ratchet"));
  EXPECT_THAT(Names(configuration, machine.orderDependencies), ElementsAre(u"plugin", u"ratchet"));
  EXPECT_TRUE(Target(configuration, u"gears").orderDependencies.empty());

  EXPECT_THAT(Names(configuration, Target(configuration, u"gears").linkDependencies),
              ElementsAre(u"springs"));
  // crane links the outside brackenmoor_common, which brings the platform along.
  const CMakeTarget& crane = Target(configuration, u"crane");
  // crane has two link items but one link dependency: a library from outside the project has no
  // target to refer to, so it shows up only in linkItems, with an empty `target`.
  EXPECT_THAT(Names(configuration, crane.linkDependencies), ElementsAre(u"levers"));
  ASSERT_EQ(crane.linkItems.size(), 2u);
  EXPECT_EQ(crane.linkItems[0].file, kBuild / "lib/liblevers.so");
  // `target` is an index into configuration.targets. FindTarget gives a pointer into that same
  // vector, so subtracting the address of the first element turns it into the index to compare
  // with.
  EXPECT_EQ(crane.linkItems[0].target,
            configuration.FindTarget(u"levers") - &configuration.targets[0]);
  // Only the start of the name is compared, so a version suffix after .so does not matter.
  EXPECT_THAT(crane.linkItems[1].file.filename().string(), StartsWith("libbrackenmoor-common.so"));
  EXPECT_EQ(crane.linkItems[1].target, std::nullopt);
  EXPECT_THAT(Target(configuration, u"pulley").artifacts,
              ElementsAre(kBuild / "pulley/libpulley.so"));
  // gears is versioned: machine links libgears.so.1.2.3, its artifact is libgears.so.
  EXPECT_THAT(Target(configuration, u"gears").artifacts, ElementsAre(kBuild / "lib/libgears.so"));
  EXPECT_EQ(Target(configuration, u"chassis").type, CMakeTargetType::StaticLibrary);
  EXPECT_EQ(Target(configuration, u"plugin").type, CMakeTargetType::ModuleLibrary);
  EXPECT_TRUE(Target(configuration, u"springs").linkDependencies.empty());
}

// Reduces items to bare file names, because the folder of a library from outside the project
// differs between machines. The order of the items is kept.
std::vector<std::string> Files(const std::vector<CMakeLinkItem>& items) {
  std::vector<std::string> files;
  for (const CMakeLinkItem& item : items)
    files.push_back(item.file.filename().string());
  return files;
}

TEST(CMakeBuildTree, KeepsTheWholeLinkStepBesideTheTargetsOwnItems) {
  const CMakeBuildTree tree(kBuild);
  const CMakeConfiguration& configuration = *tree.FindConfiguration();
  // wagon links wheel and crane; wheel brings gears, gears springs and the platform.
  const CMakeTarget& wagon = Target(configuration, u"wagon");
  EXPECT_THAT(Files(wagon.linkItems), ElementsAre("libwheel.so", "libcrane.so"));
  // linkItems stops at what wagon names itself, while linkLine goes on with what those libraries
  // bring along. Entry 2 is therefore libgears.so, which wagon never names, and it must still be
  // tied to the gears target.
  EXPECT_THAT(Files(wagon.linkLine),
              ElementsAre("libwheel.so", "libcrane.so", "libgears.so", "libsprings.so",
                          StartsWith("libbrackenmoor-platform.so")));
  EXPECT_EQ(wagon.linkLine[2].target,
            configuration.FindTarget(u"gears") - &configuration.targets[0]);
  // The platform of crane comes through levers and through brackenmoor_common: once.
  EXPECT_THAT(Files(Target(configuration, u"crane").linkLine),
              ElementsAre("liblevers.so", StartsWith("libbrackenmoor-common.so"),
                          StartsWith("libbrackenmoor-platform.so")));
  // The target's own items are on the link step, in the same order.
  for (const CMakeTarget& target : configuration.targets) {
    // Each search goes on from the previous match instead of from the start, which is what checks
    // the order: an item that stands only before `at` is not found, and the assertion fails.
    auto at = target.linkLine.begin();
    for (const CMakeLinkItem& item : target.linkItems) {
      at = std::find_if(at, target.linkLine.end(),
                        [&](const CMakeLinkItem& other) { return other.file == item.file; });
      ASSERT_NE(at, target.linkLine.end()) << platform::ToUtf8(target.name);
    }
  }
}

TEST(CMakeBuildTree, TellsWhichTargetsAreBuiltInEachConfiguration) {
  const CMakeBuildTree single(kBuild);
  EXPECT_TRUE(IsBuilt(Target(*single.FindConfiguration(), u"machine")));
  EXPECT_TRUE(IsBuilt(Target(*single.FindConfiguration(), u"wagon")));
  EXPECT_FALSE(IsBuilt(Target(*single.FindConfiguration(), u"capstan")));  // EXCLUDE_FROM_ALL

  const CMakeBuildTree multi(kMulti);
  std::vector<std::u16string> names;
  for (const CMakeConfiguration& configuration : multi.Configurations())
    names.push_back(configuration.name);
  EXPECT_THAT(names, ElementsAre(u"Debug", u"Release", u"RelWithDebInfo"));
  EXPECT_EQ(multi.FindConfiguration()->name, u"Debug");  // the first, whatever is built
  EXPECT_EQ(&multi.Configuration(u"Release"), multi.FindConfiguration(u"Release"));
  // Configuration() throws for an unknown name where FindConfiguration() gives null. The
  // lower-case r also shows that names are matched with regard to case.
  EXPECT_THROW(multi.Configuration(u"release"), platform::ArgumentException);
  for (const CMakeConfiguration& configuration : multi.Configurations()) {
    for (const CMakeTarget& target : configuration.targets) {
      // All three configurations describe the same kind of targets, but only Release was built,
      // and capstan is left out of the default build there too. So IsBuilt must look at the files
      // of the configuration it is asked about, not at those of another one.
      const bool built = configuration.name == u"Release" && target.name != u"capstan";
      EXPECT_EQ(IsBuilt(target), built)
          << platform::ToUtf8(configuration.name + u" " + target.name);
    }
  }

  // A file deleted after the build.
  const ScratchTree scratch(kBuild);
  fs::remove(scratch.Tree() / "lib/libgears.so");
  // The temporary tree lives until the end of the full expression, so the target reference is
  // still valid while IsBuilt runs.
  EXPECT_FALSE(IsBuilt(Target(*CMakeBuildTree(scratch.Tree()).FindConfiguration(), u"gears")));
}

TEST(CMakeBuildTree, TargetTypesPrintTheirFileApiNames) {
  std::ostringstream out;
  out << CMakeTargetType::SharedLibrary << ' ' << CMakeTargetType::Utility;
  EXPECT_EQ(out.str(), "SHARED_LIBRARY UTILITY");
  EXPECT_EQ(ToString(CMakeTargetType::Executable), u"EXECUTABLE");
  EXPECT_EQ(ToString(CMakeTargetType::InterfaceLibrary), u"INTERFACE_LIBRARY");
  // One value above the named types and one below them: a bounds check on one side only would let
  // the other index past the names.
  EXPECT_EQ(ToString(static_cast<CMakeTargetType>(7)), u"UNKNOWN");
  EXPECT_EQ(ToString(static_cast<CMakeTargetType>(-1)), u"UNKNOWN");
}

// Damaged copies of the built tree: each row changes the copy, then reading it must fail with
// the error kind named and a message that names the file at fault.
enum class Kind { Format, IO, NoReply };

// One row of the table below. `apply` spoils the copy and returns the path the message must start
// with: a reply file, or the tree itself when there is no usable reply to name. `says` is a piece
// of text that must occur somewhere in the message.
struct Damage {
  const char* name;
  std::function<fs::path(const fs::path& tree)> apply;  // gives the file the error names
  Kind kind;
  const char* says;
};

// CMake gives reply files generated suffixes, so they are found by prefix. The dash at the end of
// a prefix such as "target-machine-" keeps a longer target name that starts the same way from
// matching. Directory order is unspecified, so the prefix should fit one file only.
fs::path ReplyFile(const fs::path& tree, std::string_view prefix) {
  for (const auto& entry : fs::directory_iterator(tree / ".cmake/api/v1/reply")) {
    if (entry.path().filename().string().starts_with(prefix))
      return entry.path();
  }
  throw std::runtime_error("no reply file " + std::string(prefix));
}

// A file that cannot be opened reads as an empty string, with no error. A caller that looks for
// text in the result then fails on that check.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, const std::string& text) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the reader under test opens the file.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Half of a JSON object is never a complete one, because the brace that closes it is the last one
// in the text. The cut therefore guarantees a syntax error wherever it falls.
fs::path Truncate(const fs::path& file) {
  const std::string text = Read(file);
  Write(file, text.substr(0, text.size() / 2));
  return file;
}

// Points every jsonFile reference of `file` that names a file starting with `prefix` at
// `target` instead.
fs::path Redirect(const fs::path& file, std::string_view prefix, const std::string& target) {
  std::string text = Read(file);
  // The blanks around the colon are those of the files CMake writes to disk. The in-memory replies
  // further down have none, so this helper would find nothing in them.
  const std::string key = "\"jsonFile\" : \"" + std::string(prefix);
  std::size_t count = 0;
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1), ++count) {
    // `at` is the start of the key, and the key ends with the prefix, so taking the prefix length
    // off again lands on the first character of the file name. Everything from there to the
    // closing quote is replaced: "codemodel-v2-x.json" goes as a whole, not just "codemodel-".
    const auto begin = at + key.size() - prefix.size();
    text.replace(begin, text.find('"', begin) - begin, target);
  }
  // Without this a change in how the references are written would leave the file as it was, and
  // the row would fail later with a less telling message.
  if (count == 0)
    throw std::runtime_error("no reference in " + file.string());
  Write(file, text);
  return file;
}

const Damage kDamages[] = {
    {"ReplyDeleted",
     [](const fs::path& tree) {
       fs::remove_all(tree / ".cmake/api/v1/reply");
       return tree;
     },
     Kind::NoReply, "run cmake on it again"},
    {"ClientMissingFromTheIndex",
     [](const fs::path& tree) {
       const fs::path index = ReplyFile(tree, "index-");
       std::string text = Read(index);
       // 18 is the length of "client-brackenmoor". If the name is not in the index, find gives
       // npos and replace throws, so the row cannot go on with an unchanged index.
       text.replace(text.find("client-brackenmoor"), 18, "client-other");
       Write(index, text);
       return tree;
     },
     Kind::NoReply, "run cmake on it again"},
    {"IndexTruncated", [](const fs::path& tree) { return Truncate(ReplyFile(tree, "index-")); },
     Kind::Format, "is not valid JSON"},
    {"CodemodelTruncated",
     [](const fs::path& tree) { return Truncate(ReplyFile(tree, "codemodel-")); }, Kind::Format,
     "is not valid JSON"},
    {"TargetTruncated",
     [](const fs::path& tree) { return Truncate(ReplyFile(tree, "target-machine-")); },
     Kind::Format, "is not valid JSON"},
    {"TargetDeleted",
     [](const fs::path& tree) {
       // The path is taken before the file goes, since ReplyFile could not find it afterwards.
       const fs::path file = ReplyFile(tree, "target-levers-");
       fs::remove(file);
       return file;
     },
     Kind::IO, "run cmake on"},
    {"CodemodelOutsideTheTree",
     [](const fs::path& tree) {
       // A readable codemodel lies just outside the tree: it must not be read.
       fs::copy_file(ReplyFile(tree, "codemodel-"), tree.parent_path() / "outside.json",
                     fs::copy_options::overwrite_existing);
       // The reference is relative to .cmake/api/v1/reply. Four steps up reach the tree, and the
       // fifth reaches its parent, where the copy was put. That file would parse, so only a check
       // of the path can make this row fail as expected.
       return Redirect(ReplyFile(tree, "index-"), "codemodel-", "../../../../../outside.json");
     },
     Kind::Format, "outside the build tree"},
    {"CodemodelByAbsolutePath",
     [](const fs::path& tree) {
       const fs::path codemodel = ReplyFile(tree, "codemodel-");
       // The absolute path leads to the genuine codemodel inside the tree, so it is the form of
       // the reference that must be refused, not the place it leads to.
       return Redirect(ReplyFile(tree, "index-"), "codemodel-", codemodel.string());
     },
     Kind::Format, "absolute path"},
    {"TargetOutsideTheTree",
     [](const fs::path& tree) {
       // Four steps up reach the tree, "reply/.." cancels itself out, and three more steps leave
       // the tree. The detour through a folder name checks that the path is normalised before it
       // is judged, not just tested for how it begins.
       return Redirect(ReplyFile(tree, "codemodel-"), "target-gears-",
                       "../../../../reply/../../../../etc/passwd");
     },
     Kind::Format, "outside the build tree"},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing row would be shown as raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

class DamagedTree : public testing::TestWithParam<Damage> {};

TEST_P(DamagedTree, FailsNamingTheFile) {
  const ScratchTree scratch(kBuild);
  const fs::path named = GetParam().apply(scratch.Tree());
  // Shared by the handlers below. The message must begin with the path, not merely contain it, so
  // that a user sees first which file is at fault.
  const auto check = [&](const std::exception& error) {
    EXPECT_THAT(error.what(), StartsWith(named.string())) << error.what();
    EXPECT_THAT(error.what(), HasSubstr(GetParam().says)) << error.what();
  };
  try {
    const CMakeBuildTree tree(scratch.Tree());
    ADD_FAILURE() << "read a damaged tree";
  } catch (const FormatException& error) {
    // Each handler first compares the kind its exception type stands for with the row's, so an
    // error with the right text but of the wrong type still fails. An exception of another type
    // leaves the test, and GoogleTest reports it as a failure.
    EXPECT_EQ(GetParam().kind, Kind::Format) << error.what();
    check(error);
  } catch (const IOException& error) {
    EXPECT_EQ(GetParam().kind, Kind::IO) << error.what();
    check(error);
  } catch (const InvalidOperationException& error) {
    EXPECT_EQ(GetParam().kind, Kind::NoReply) << error.what();
    check(error);
  }
}

INSTANTIATE_TEST_SUITE_P(CMakeBuildTree, DamagedTree, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Something other than a regular file in place of a reply file, or a file larger than any
// reply: an error naming it, at once. A reader that opened a pipe blocking would wait for a
// writer for ever; the watchdog plays that writer after a while, so that such a reader comes
// back (and fails the row) rather than hang the test.
struct Impostor {
  const char* name;
  std::function<void(const fs::path& file)> put;  // puts it in place of `file`
  Kind kind;
  const char* says;
};

// The pipe, device and folder rows remove the file first, since the new entry takes the same name.
// The device is a symlink to /dev/null, so a reader has to judge what the link leads to and not
// the link. The last row is just one byte over the limit, which pins the limit itself.
const Impostor kImpostors[] = {
    {"Pipe",
     [](const fs::path& file) {
       fs::remove(file);
       // ASSERT_EQ returns from the enclosing function, which must return void, so on failure it
       // leaves this lambda and not the test that called it.
       ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
     },
     Kind::IO, "not a regular file"},
    {"Device",
     [](const fs::path& file) {
       fs::remove(file);
       fs::create_symlink("/dev/null", file);
     },
     Kind::IO, "not a regular file"},
    {"Folder",
     [](const fs::path& file) {
       fs::remove(file);
       fs::create_directory(file);
     },
     Kind::IO, "is a folder"},
    {"LargerThanTheLimit",
     [](const fs::path& file) {
       // Sparse: no disk is used for the zeros.
       fs::resize_file(file, detail::DiskReplyFiles::kMaxReplyFileBytes + 1);
     },
     Kind::Format, "larger than 64 MiB"},
};

void PrintTo(const Impostor& impostor, std::ostream* out) {
  *out << impostor.name;
}

class ReplyFileImpostor : public testing::TestWithParam<std::tuple<const char*, Impostor>> {};

// Runs each kind of impostor in place of the index, the codemodel and a target file, so that all
// three reads are covered.
TEST_P(ReplyFileImpostor, FailsAtOnceNamingTheFile) {
  const auto& [prefix, impostor] = GetParam();
  const ScratchTree scratch(kBuild);
  const fs::path file = ReplyFile(scratch.Tree(), prefix);
  impostor.put(file);
  // A blocked reader is let go after five seconds at most.
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool released = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    // wait_for returns the value of the predicate: true as soon as the reader has finished, false
    // once five seconds have passed without that. Checking `finished` also covers a reader that
    // was done before this thread began to wait.
    if (done.wait_for(lock, std::chrono::seconds(5), [&] { return finished; }))
      return;
    released = true;
    // Opening the pipe for writing lets a reader blocked in open() go on, and closing it at once
    // gives that reader an end of file. For the other impostors there is nothing to open, and only
    // `released` records the delay.
    if (fs::is_fifo(file))
      ::close(::open(file.c_str(), O_WRONLY));
  });
  std::string error = "no error";
  // Stays empty when nothing is thrown or when the exception is of another type. Both then differ
  // from the row's kind and fail the comparison below, with `error` telling which it was.
  std::optional<Kind> kind;
  try {
    const CMakeBuildTree tree(scratch.Tree());
  } catch (const FormatException& e) {
    error = e.what();
    kind = Kind::Format;
  } catch (const IOException& e) {
    error = e.what();
    kind = Kind::IO;
  } catch (const std::exception& e) {
    // Exceptions of other types must be caught here as well: leaving the test while the watchdog
    // is still joinable would end the whole program through std::terminate.
    error = e.what();
  }
  {
    // `finished` is set under the mutex so that the change cannot fall between the watchdog's
    // check and its wait, where the notification would be lost.
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_one();
  // The join comes before `released` is read, so the watchdog can no longer be writing it and no
  // lock is needed.
  watchdog.join();
  EXPECT_FALSE(released) << "the reader waited on the file";
  EXPECT_EQ(kind, impostor.kind) << error;
  EXPECT_THAT(error, StartsWith(file.string()));
  EXPECT_THAT(error, HasSubstr(impostor.says));
}

INSTANTIATE_TEST_SUITE_P(CMakeBuildTree, ReplyFileImpostor,
                         testing::Combine(testing::Values("index-", "codemodel-",
                                                          "target-machine-"),
                                          testing::ValuesIn(kImpostors)),
                         [](const auto& info) {
                           // Test names may not contain dashes, so the prefix is cut at its first
                           // one: "target-machine-" loses its last character, then becomes
                           // "target", giving "targetPipe". "index-" becomes "index", where find
                           // gives npos and substr keeps it all.
                           std::string file = std::get<0>(info.param);
                           file.pop_back();
                           return file.substr(0, file.find('-')) + std::get<1>(info.param).name;
                         });

TEST(CMakeBuildTree, WritesTheQueryIntoATreeWithoutReply) {
  const ScratchTree scratch(kBuild);
  EXPECT_TRUE(CMakeBuildTree::HasReply(scratch.Tree()));
  fs::remove_all(scratch.Tree() / ".cmake");
  EXPECT_FALSE(CMakeBuildTree::HasReply(scratch.Tree()));
  // The failed read is what writes the query, so that the next cmake run produces a reply. The
  // checks after it depend on this line having run.
  EXPECT_THROW(CMakeBuildTree{scratch.Tree()}, InvalidOperationException);
  // A query alone does not count as a reply: the tree stays unreadable until cmake has answered
  // it.
  EXPECT_FALSE(CMakeBuildTree::HasReply(scratch.Tree()));
  const std::string query =
      Read(scratch.Tree() / ".cmake/api/v1/query/client-brackenmoor/query.json");
  EXPECT_THAT(query, HasSubstr(R"({"kind":"codemodel","version":2})"));
  // No temporary file may be left beside the finished query.
  EXPECT_FALSE(
      fs::exists(scratch.Tree() / ".cmake/api/v1/query/client-brackenmoor/query.json.tmp"));
}

TEST(CMakeBuildTree, RefusesAFolderThatIsNoBuildTree) {
  const ScratchTree scratch(kBuild);
  fs::remove(scratch.Tree() / "CMakeCache.txt");
  fs::remove_all(scratch.Tree() / ".cmake");
  try {
    const CMakeBuildTree tree(scratch.Tree());
    ADD_FAILURE() << "read a folder without a cache";
  } catch (const IOException& error) {
    EXPECT_THAT(error.what(), HasSubstr("is not a CMake build tree")) << error.what();
  }
  // The folder must be refused before the query is written, so that a wrong path given by mistake
  // does not gain a .cmake folder with a query in it.
  EXPECT_FALSE(fs::exists(scratch.Tree() / ".cmake/api/v1/query/client-brackenmoor/query.json"));
  EXPECT_THROW(CMakeBuildTree{scratch.Tree() / "nowhere"}, IOException);
}

TEST(CMakeBuildTree, ReadsAnUntouchedCopyOfTheTree) {
  const ScratchTree scratch(kBuild);
  const CMakeBuildTree tree(scratch.Tree());
  const CMakeTarget& machine = Target(*tree.FindConfiguration(), u"machine");
  // Build-tree paths are the copy's; sources stay where the project is.
  EXPECT_THAT(machine.artifacts, ElementsAre(scratch.Tree() / "lib/libmachine.so"));
  EXPECT_THAT(machine.sources, ElementsAre(kSource / "machine.cpp"));
}

const fs::path& kTree = kMemoryTree;
const fs::path& kReply = kMemoryReply;

// `targets` is a list of references already joined by commas. The text has no blanks because the
// rows of kMalformations search for exact pieces of it.
std::string Codemodel(const std::string& targets) {
  return R"({"kind":"codemodel","version":{"major":2,"minor":4},)"
         R"("paths":{"source":"/memory/source","build":"/memory/build"},)"
         R"("configurations":[{"name":"Release","targets":[)" +
         targets + "]}]}";
}

// For "app" this gives the id "app::@1" and the file "target-app.json". Both must agree with what
// TargetFile writes and with the keys used in Reply.
std::string TargetReference(const std::string& name) {
  return R"({"name":")" + name + R"(","id":")" + name + R"(::@1","jsonFile":"target-)" + name +
         R"(.json"})";
}

// `extra` goes in just before the closing brace, so it has to begin with a comma when it is not
// empty. For "core" the artifact is "libcore.so" and the source "core.cpp".
std::string TargetFile(const std::string& name, const std::string& extra = "") {
  return R"({"name":")" + name + R"(","id":")" + name +
         R"(::@1","type":"SHARED_LIBRARY","paths":{"source":".","build":"."},)"
         R"("artifacts":[{"path":"lib)" +
         name + R"(.so"}],"sources":[{"path":")" + name + R"(.cpp"}])" + extra + "}";
}

// A reply of two libraries: "app" links "core" by a quoted relative path.
MemoryReplyFiles Reply() {
  MemoryReplyFiles reply;
  reply.files[kReply / "index-1.json"] = MemoryIndex();
  reply.files[kReply / "codemodel.json"] =
      Codemodel(TargetReference("app") + "," + TargetReference("core"));
  reply.files[kReply / "target-app.json"] = TargetFile(
      "app", R"(,"dependencies":[{"id":"core::@1","backtrace":1}],"link":{"commandFragments":[)"
             R"({"fragment":"-Wl,-rpath,/memory/build","role":"libraries"},)"
             R"({"fragment":"'./libcore.so.1.2'","role":"libraries","backtrace":1},)"
             R"({"fragment":"-lm","role":"libraries"}]},)"
             R"("backtraceGraph":{"commands":["target_link_libraries"],"files":["CMakeLists.txt"],)"
             R"("nodes":[{"file":0},{"file":0,"line":3,"command":0,"parent":0}]})");
  reply.files[kReply / "target-core.json"] = TargetFile("core");
  return reply;
}

// A reply from any other source is read through the detail door alone: the class offers no
// public constructor that takes the source.
static_assert(std::is_constructible_v<CMakeBuildTree, const std::filesystem::path&>);
static_assert(
    !std::is_constructible_v<CMakeBuildTree, const std::filesystem::path&, detail::ReplyFiles&>);

TEST(CMakeBuildTree, ReadsAReplyFromAnySource) {
  MemoryReplyFiles reply = Reply();
  const CMakeBuildTree tree = detail::ReadBuildTree(kTree, reply);
  const CMakeConfiguration& configuration = *tree.FindConfiguration();
  EXPECT_EQ(configuration.name, u"Release");
  const CMakeTarget& app = Target(configuration, u"app");
  EXPECT_THAT(Names(configuration, app.linkDependencies), ElementsAre(u"core"));
  EXPECT_THAT(app.artifacts, ElementsAre(kTree / "libapp.so"));
  EXPECT_THAT(app.sources, ElementsAre(fs::path("/memory/source/app.cpp")));
}

TEST(CMakeBuildTree, MatchesLinkItemsToArtifactsByPathOrVersionedFile) {
  struct Row {
    std::string fragment;
    bool linked;
  };
  // A fragment fits when, once unquoted and normalised, it is the artifact's path, optionally
  // followed by groups of a dot and digits. "./sub/../libcore.so.7" becomes libcore.so.7 and fits,
  // while "libcore.so.1." and "libcore.so.1a" do not end in a whole number group. The backslashes
  // belong to the JSON, so that row yields a fragment in double quotes.
  const Row rows[] = {
      {R"(libcore.so)", true},          {R"(./sub/../libcore.so.7)", true},
      {R"(\"libcore.so.1.20\")", true}, {R"(/memory/build/libcore.so)", true},
      {R"(libcore.so.)", false},        {R"(libcore.so.1.)", false},
      {R"(libcore.so.1a)", false},      {R"(libcore.sox)", false},
      {R"(lib/libcore.so)", false},     {R"(-Wl,libcore.so)", false},
  };
  for (const Row& row : rows) {
    MemoryReplyFiles reply = Reply();
    std::string& app = reply.files.at(kReply / "target-app.json");
    // The single quotes are part of the replaced text, so each row decides for itself whether its
    // fragment is quoted.
    const std::string from = "'./libcore.so.1.2'";
    app.replace(app.find(from), from.size(), row.fragment);
    const CMakeBuildTree tree = detail::ReadBuildTree(kTree, reply);
    EXPECT_EQ(Target(*tree.FindConfiguration(), u"app").linkDependencies.size(),
              row.linked ? 1u : 0u)
        << row.fragment;
  }
}

TEST(CMakeBuildTree, StartsAgainFromTheNewestIndexWhenAFileVanishes) {
  // cmake wrote a new reply meanwhile: the old index's codemodel is gone, a newer index is there.
  MemoryReplyFiles reply = Reply();
  reply.files[kReply / "index-1.json"] = MemoryIndex("codemodel-old.json");
  std::vector<fs::path> missing;
  // Plays the part of a cmake run that finishes while the old reply is being read: the newer index
  // appears only once a file has been found missing, so the first pass cannot have seen it.
  reply.onMissing = [&](const fs::path& file) {
    missing.push_back(file);
    reply.files[kReply / "index-2.json"] = MemoryIndex();
  };
  const CMakeBuildTree tree = detail::ReadBuildTree(kTree, reply);
  // Exactly one miss: the second pass reads from index-2.json and never asks for the old codemodel
  // again.
  EXPECT_THAT(missing, ElementsAre(kReply / "codemodel-old.json"));
  EXPECT_EQ(tree.ReplyIndex(), kReply / "index-2.json");
}

// A library that a dependency brought along is told by its backtrace: the whole chain of calls
// the same as one of the dependency's, wherever the two files keep the nodes.
TEST(CMakeBuildTree, TellsInheritedLibrariesByTheirWholeBacktrace) {
  struct Row {
    const char* name;
    std::string coreNodes;  // core names libz.so from node 0
    bool inherited;
  };
  const Row rows[] = {
      {"SameChainElsewhere", R"({"file":0,"line":4,"command":0,"parent":1},{"file":0})", true},
      {"CallerOnAnotherLine", R"({"file":0,"line":4,"command":0,"parent":1},{"file":0,"line":1})",
       false},
      {"NoCaller", R"({"file":0,"line":4,"command":0})", false},
      {"AnotherLine", R"({"file":0,"line":5,"command":0,"parent":1},{"file":0})", false},
  };
  for (const Row& row : rows) {
    MemoryReplyFiles reply = Reply();
    std::string& app = reply.files.at(kReply / "target-app.json");
    const std::string fragment = R"({"fragment":"-lm","role":"libraries"})";
    app.replace(app.find(fragment), fragment.size(),
                R"({"fragment":"/usr/lib/libz.so","role":"libraries","backtrace":2})");
    // This text ends the node list of app, so the replacement adds a third node, index 2, which
    // the new libz.so fragment above refers to.
    const std::string nodes = R"("parent":0}])";
    app.replace(app.find(nodes), nodes.size(),
                R"("parent":0},{"file":0,"line":4,"command":0,"parent":0}])");
    reply.files[kReply / "target-core.json"] =
        TargetFile("core", R"(,"link":{"commandFragments":[)"
                           R"({"fragment":"/usr/lib/libz.so","role":"libraries","backtrace":0}]},)"
                           R"("backtraceGraph":{"commands":["target_link_libraries"],)"
                           R"("files":["CMakeLists.txt"],"nodes":[)" +
                               row.coreNodes + "]}");
    const CMakeBuildTree tree = detail::ReadBuildTree(kTree, reply);
    std::vector<fs::path> files;
    for (const CMakeLinkItem& item : Target(*tree.FindConfiguration(), u"app").linkItems)
      files.push_back(item.file);
    if (row.inherited) {
      // The file is the artifact of core, although the fragment names libcore.so.1.2: an item
      // matched to a target carries that target's own path.
      EXPECT_THAT(files, ElementsAre(kTree / "libcore.so")) << row.name;
    } else {
      EXPECT_THAT(files, ElementsAre(kTree / "libcore.so", "/usr/lib/libz.so")) << row.name;
    }
  }
}

TEST(CMakeBuildTree, ReadsDeeplyNestedMembersItDoesNotUse) {
  MemoryReplyFiles reply = Reply();
  std::string& core = reply.files.at(kReply / "target-core.json");
  // Position 1 is just after the opening brace, so the unused member comes first and must be
  // skipped before anything useful is read. A parser that recursed once per bracket would need
  // 20000 nested calls here and could run out of stack.
  core.insert(1, R"("unused":)" + std::string(20000, '[') + std::string(20000, ']') + ",");
  const CMakeBuildTree tree = detail::ReadBuildTree(kTree, reply);
  EXPECT_NE(tree.FindConfiguration()->FindTarget(u"core"), nullptr);
}

// One edit to the reply built by Reply(): the first occurrence of `from` in `file`, a name
// relative to kReply, becomes `to`. The rest of the reply stays valid, so the error can only come
// from that edit.
struct Malformation {
  const char* name;
  fs::path file;
  std::string from;
  std::string to;
  Kind kind;
  const char* says;
};

// Where the structure is at issue the JSON must still parse: NoConfigurations moves the old list
// to a member "x" instead of cutting it. The backtrace rows go one past the end, with nodes 0 and
// 1, one file and one command. BacktraceLoop makes node 0 a child of node 1, which is already a
// child of node 0. JsonFileIsTheTree climbs exactly four levels, so the tree itself is refused as
// well.
const Malformation kMalformations[] = {
    {"IndexNotAnObject", "index-1.json", R"({"reply")", R"([{"reply")", Kind::Format,
     "is not valid JSON"},
    {"ResponsesNotAnArray", "index-1.json", R"("responses":[)", R"("responses":{"x":[)",
     Kind::Format, "is not valid JSON"},
    {"CMakeRefusedTheQuery", "index-1.json", R"("responses":[)",
     R"("responses":[{"error":"unknown request kind"},)", Kind::NoReply, "unknown request kind"},
    {"NoCodemodelResponse", "index-1.json", R"("kind":"codemodel")", R"("kind":"cache")",
     Kind::Format, "no codemodel"},
    {"JsonFileNotAString", "index-1.json", R"("jsonFile":"codemodel.json")", R"("jsonFile":7)",
     Kind::Format, "\"jsonFile\" is not a string"},
    {"JsonFileWithNul", "index-1.json", R"("jsonFile":"codemodel.json")",
     R"("jsonFile":"codemodel.json\u0000../../x")", Kind::Format, "NUL"},
    {"JsonFileIsTheTree", "index-1.json", R"("jsonFile":"codemodel.json")",
     R"("jsonFile":"../../../..")", Kind::Format, "outside the build tree"},
    {"CodemodelVersion1", "codemodel.json", R"("major":2)", R"("major":1)", Kind::Format,
     "version 2"},
    {"CodemodelVersionNegative", "codemodel.json", R"("major":2)", R"("major":-2)", Kind::Format,
     "unsigned integer"},
    {"SourceNotAbsolute", "codemodel.json", R"("source":"/memory/source")",
     R"("source":"memory/source")", Kind::Format, "not absolute"},
    {"NoConfigurations", "codemodel.json", R"("configurations":[{)",
     R"("configurations":[],"x":[{)", Kind::Format, "no configuration"},
    {"TargetsNotAnArray", "codemodel.json", R"("targets":[)", R"("targets":7,"y":[)", Kind::Format,
     "\"targets\" is not an array"},
    {"UnknownTargetType", "target-core.json", "SHARED_LIBRARY", "SHARED_THING", Kind::Format,
     "unknown target type SHARED_THING"},
    {"TargetWithoutName", "target-core.json", R"("name":"core",)", "", Kind::Format,
     "no member \"name\""},
    {"RepeatedTargetId", "target-core.json", R"("id":"core::@1")", R"("id":"app::@1")",
     Kind::Format, "repeats the target id"},
    {"UnknownDependency", "target-app.json", R"("id":"core::@1")", R"("id":"gone::@1")",
     Kind::Format, "unknown target gone::@1"},
    {"BacktraceNotANumber", "target-app.json", R"("backtrace":1})", R"("backtrace":"1"})",
     Kind::Format, "unsigned integer"},
    {"BacktraceNodeMissing", "target-app.json", R"("backtrace":1})", R"("backtrace":2})",
     Kind::Format, "names a backtrace node it does not have"},
    {"BacktraceFileMissing", "target-app.json", R"({"file":0,"line":3)", R"({"file":1,"line":3)",
     Kind::Format, "names a backtrace file it does not have"},
    {"BacktraceCommandMissing", "target-app.json", R"("line":3,"command":0)",
     R"("line":3,"command":1)", Kind::Format, "names a backtrace command it does not have"},
    {"BacktraceLineNegative", "target-app.json", R"("line":3)", R"("line":-3)", Kind::Format,
     "unsigned integer"},
    {"BacktraceLoop", "target-app.json", R"([{"file":0},)", R"([{"file":0,"parent":1},)",
     Kind::Format, "among its own callers"},
    {"FragmentNotAString", "target-app.json", R"("fragment":"-lm")", R"("fragment":null)",
     Kind::Format, "\"fragment\" is not a string"},
    {"ArtifactWithoutPath", "target-core.json", R"({"path":"libcore.so"})", "{}", Kind::Format,
     "no member \"path\""},
    {"MissingTargetFile", "codemodel.json", "target-core.json", "target-lost.json", Kind::IO,
     "is missing"},
};

void PrintTo(const Malformation& malformation, std::ostream* out) {
  *out << malformation.name;
}

class MalformedReply : public testing::TestWithParam<Malformation> {};

TEST_P(MalformedReply, FailsNamingTheFile) {
  const Malformation& row = GetParam();
  MemoryReplyFiles reply = Reply();
  std::string& text = reply.files.at(kReply / row.file);
  const auto at = text.find(row.from);
  // A row whose text no longer occurs in the reply must fail here, with the text shown, since
  // replacing at npos would throw without saying which piece was missing.
  ASSERT_NE(at, std::string::npos) << row.from;
  text.replace(at, row.from.size(), row.to);
  // For the missing target the edited file is codemodel.json, but the error has to name the file
  // that codemodel refers to and that is not there.
  const std::string file =
      (kReply / (row.kind == Kind::IO ? "target-lost.json" : row.file)).string();
  try {
    const CMakeBuildTree tree = detail::ReadBuildTree(kTree, reply);
    ADD_FAILURE() << "read a malformed reply";
  } catch (const FormatException& error) {
    EXPECT_EQ(row.kind, Kind::Format) << error.what();
    EXPECT_THAT(error.what(), StartsWith(file));
    EXPECT_THAT(error.what(), HasSubstr(row.says));
  } catch (const IOException& error) {
    EXPECT_EQ(row.kind, Kind::IO) << error.what();
    EXPECT_THAT(error.what(), StartsWith(file));
    EXPECT_THAT(error.what(), HasSubstr(row.says));
  } catch (const InvalidOperationException& error) {
    EXPECT_EQ(row.kind, Kind::NoReply) << error.what();
    // Here the path is not compared, only the text: cmake's own reason for refusing the query has
    // to reach the user.
    EXPECT_THAT(error.what(), HasSubstr(row.says));
  }
}

INSTANTIATE_TEST_SUITE_P(CMakeBuildTree, MalformedReply, testing::ValuesIn(kMalformations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brackenmoor::ide
