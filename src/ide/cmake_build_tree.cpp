#include "brackenmoor/ide/cmake_build_tree.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "ide/detail/reply_files.h"
#include "ide/detail/reply_reader.h"

extern char** environ;

namespace brackenmoor::ide {

namespace fs = std::filesystem;
using platform::FromUtf8;
using platform::IOException;

namespace {

constexpr std::string_view kQuery = R"({"requests":[{"kind":"codemodel","version":2}]})"
                                    "\n";

fs::path QueryFile(const fs::path& tree) {
  return tree / ".cmake" / "api" / "v1" / "query" / CMakeBuildTree::kClientName / "query.json";
}

void RequireBuildTree(const fs::path& tree) {
  std::error_code error;
  if (!fs::is_regular_file(tree / "CMakeCache.txt", error)) {
    throw IOException(
        FromUtf8(tree.string() + " is not a CMake build tree (it has no CMakeCache.txt)"));
  }
}

// The cmake that configured the tree, as its cache records it, where that file exists; else
// empty (the one on the PATH).
std::string RecordedCMake(const fs::path& tree) {
  std::ifstream cache(tree / "CMakeCache.txt");
  constexpr std::string_view kEntry = "CMAKE_COMMAND:";
  for (std::string line; std::getline(cache, line);) {
    if (!line.starts_with(kEntry))
      continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos)
      break;
    std::string command = line.substr(equals + 1);
    std::error_code error;
    if (!command.empty() && fs::path(command).is_absolute() &&
        fs::is_regular_file(command, error) && ::access(command.c_str(), X_OK) == 0) {
      return command;
    }
    break;
  }
  return {};
}

}  // namespace

bool IsBuilt(const CMakeTarget& target) {
  std::error_code error;
  return !target.artifacts.empty() &&
         std::all_of(target.artifacts.begin(), target.artifacts.end(),
                     [&](const fs::path& artifact) { return fs::exists(artifact, error); });
}

std::u16string_view ToString(CMakeTargetType type) noexcept {
  using T = CMakeTargetType;
  static constexpr platform::EnumName<CMakeTargetType> kNames[] = {
      {T::Executable, u"EXECUTABLE"},
      {T::StaticLibrary, u"STATIC_LIBRARY"},
      {T::SharedLibrary, u"SHARED_LIBRARY"},
      {T::ModuleLibrary, u"MODULE_LIBRARY"},
      {T::ObjectLibrary, u"OBJECT_LIBRARY"},
      {T::InterfaceLibrary, u"INTERFACE_LIBRARY"},
      {T::Utility, u"UTILITY"},
  };
  return platform::FindEnumName(type, kNames).value_or(u"UNKNOWN");
}

std::ostream& operator<<(std::ostream& out, CMakeTargetType type) {
  return out << platform::ToUtf8(ToString(type));
}

const CMakeTarget* CMakeConfiguration::FindTarget(std::u16string_view name) const noexcept {
  const auto found = std::find_if(targets.begin(), targets.end(),
                                  [&](const CMakeTarget& target) { return target.name == name; });
  return found == targets.end() ? nullptr : &*found;
}

void CMakeBuildTree::WriteQuery(const fs::path& buildDirectory) {
  const fs::path tree = detail::NormalDirectory(buildDirectory);
  RequireBuildTree(tree);
  std::error_code error;
  const fs::path query = QueryFile(tree);
  if (detail::DiskReplyFiles().Read(query) == kQuery)
    return;
  fs::create_directories(query.parent_path(), error);
  // Written beside and renamed into place, so that a cmake running meanwhile reads either no
  // query or the whole of it.
  const fs::path temporary = query.parent_path() / "query.json.tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << kQuery;
    out.close();
    if (!out) {
      throw IOException(FromUtf8(query.string() + ": the File API query cannot be written"));
    }
  }
  fs::rename(temporary, query, error);
  if (error) {
    fs::remove(temporary, error);
    throw IOException(FromUtf8(query.string() + ": the File API query cannot be written"));
  }
}

bool CMakeBuildTree::HasReply(const fs::path& buildDirectory) {
  detail::DiskReplyFiles files;
  return detail::HasReply(detail::NormalDirectory(buildDirectory), files);
}

void CMakeBuildTree::Configure(const fs::path& buildDirectory) {
  const fs::path tree = detail::NormalDirectory(buildDirectory);
  WriteQuery(tree);
  const std::string recorded = RecordedCMake(tree);
  const std::string program = recorded.empty() ? "cmake" : recorded;
  // The tree is one argument of its own: no shell ever sees it.
  std::string treeArgument = tree.string();
  std::string programArgument = program;
  char* argv[] = {programArgument.data(), treeArgument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 2, 1);
  pid_t child = 0;
  const int spawned =
      recorded.empty() ? ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ)
                       : ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    throw IOException(FromUtf8(program + " cannot be started to configure " + tree.string() + ": " +
                               std::strerror(spawned)));
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      throw IOException(FromUtf8(program + " on " + tree.string() + " cannot be waited for"));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw IOException(
        FromUtf8(program + " " + tree.string() + " failed (" +
                 (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                    : std::string("signal ") + std::to_string(WTERMSIG(status))) +
                 ")"));
  }
}

CMakeBuildTree::CMakeBuildTree(const fs::path& buildDirectory)
    : _buildDirectory(detail::NormalDirectory(buildDirectory)) {
  WriteQuery(_buildDirectory);
  detail::DiskReplyFiles files;
  Read(files);
}

CMakeBuildTree::CMakeBuildTree(const fs::path& buildDirectory, detail::ReplyFiles& files)
    : _buildDirectory(detail::NormalDirectory(buildDirectory)) {
  Read(files);
}

CMakeBuildTree detail::ReadBuildTree(const fs::path& buildDirectory, ReplyFiles& files) {
  return CMakeBuildTree(buildDirectory, files);
}

void CMakeBuildTree::Read(detail::ReplyFiles& files) {
  detail::Reply reply = detail::ReadReply(_buildDirectory, files);
  _sourceDirectory = std::move(reply.sourceDirectory);
  _replyIndex = std::move(reply.index);
  _configurations = std::move(reply.configurations);
}

const CMakeConfiguration* CMakeBuildTree::FindConfiguration(
    std::optional<std::u16string_view> name) const noexcept {
  if (!name)
    return &_configurations.front();
  const auto found = std::find_if(
      _configurations.begin(), _configurations.end(),
      [&](const CMakeConfiguration& configuration) { return configuration.name == *name; });
  return found == _configurations.end() ? nullptr : &*found;
}

const CMakeConfiguration& CMakeBuildTree::Configuration(std::u16string_view name) const {
  const CMakeConfiguration* found = FindConfiguration(name);
  if (found != nullptr)
    return *found;
  std::u16string names;
  for (const CMakeConfiguration& configuration : _configurations) {
    if (!names.empty())
      names += u", ";
    names += configuration.name.empty() ? u"\"\"" : configuration.name;
  }
  throw platform::ArgumentException(u"The build tree " + FromUtf8(_buildDirectory.string()) +
                                        u" has no configuration " + std::u16string(name) +
                                        u" (its configurations: " + names + u").",
                                    u"configuration");
}

}  // namespace brackenmoor::ide
