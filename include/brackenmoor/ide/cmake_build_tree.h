// CMakeBuildTree: a configured CMake build tree as CMake's File API describes it.
//
//   CMakeBuildTree tree("build/default");   // writes the query, reads the newest reply
//   const CMakeTarget* tour = tree.Configurations().front().FindTarget(u"tour");
//   for (std::size_t i : tour->linkDependencies)
//     std::cout << ToUtf8(tree.Configurations().front().targets[i].name) << '\n';
//
// The tree answers the query only once cmake runs on it again after the query is written; until
// then reading it raises an error that says so. Configure runs cmake on the tree, as IDEs do:
//
//   if (!CMakeBuildTree::HasReply(dir)) CMakeBuildTree::Configure(dir);
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "brackenmoor/ide/export.h"

namespace brackenmoor::ide {

class CMakeBuildTree;

namespace detail {
class ReplyFiles;
// Reads a tree's reply from any source of its files (see ide/detail/reply_reader.h).
BRACKENMOOR_IDE_API CMakeBuildTree ReadBuildTree(const std::filesystem::path& buildDirectory,
                                                 ReplyFiles& files);
}  // namespace detail

/// The kind of a build target, as the File API names it.
enum class CMakeTargetType {
  Executable,
  StaticLibrary,
  SharedLibrary,
  ModuleLibrary,
  ObjectLibrary,
  InterfaceLibrary,
  Utility,  // the last: the reply reader walks the values up to it
};

/// The File API's name of `type`: "EXECUTABLE", "SHARED_LIBRARY", ...
BRACKENMOOR_IDE_API std::u16string_view ToString(CMakeTargetType type) noexcept;
/// Writes the File API's name of `type`.
BRACKENMOOR_IDE_API std::ostream& operator<<(std::ostream& out, CMakeTargetType type);

/// A library that a target links itself: a file, built by a target of the tree or from outside
/// it (an imported target, a library named by path).
struct CMakeLinkItem {
  /// The file, absolute and lexically normal; for a target of the tree its first artifact.
  std::filesystem::path file;
  /// The target of the configuration that builds the file, if one does: an index into the
  /// configuration's targets.
  std::optional<std::size_t> target;
};

/// One build target of one configuration. Paths are absolute and lexically normal; relative
/// paths of the reply are taken against the build tree (artifacts, build directories) or the
/// source tree (sources, source directories) as the File API defines them.
struct CMakeTarget {
  /// The target's name, as add_library or add_executable gave it.
  std::u16string name;
  /// CMake's unique id of the target.
  std::u16string id;
  /// The kind of target.
  CMakeTargetType type = CMakeTargetType::Utility;
  /// The source directory whose CMakeLists.txt defines the target.
  std::filesystem::path sourceDirectory;
  /// The build directory of that source directory.
  std::filesystem::path buildDirectory;
  /// The files the target builds for its dependents (for a shared library the name it is
  /// linked by); empty for targets that build none.
  std::vector<std::filesystem::path> artifacts;
  /// The target's source files, in the order CMake lists them.
  std::vector<std::filesystem::path> sources;
  /// The libraries that this target links itself, in the linker's order, each once; flags
  /// (-lm, -Wl,...) are left out. A library that reaches the link step only through the link
  /// interface of another one (a public dependency of a library of the tree, or the
  /// INTERFACE_LINK_LIBRARIES of an imported target) is not among them.
  std::vector<CMakeLinkItem> linkItems;
  /// The targets of the tree among linkItems, in the same order: indexes into the
  /// configuration's targets.
  std::vector<std::size_t> linkDependencies;
  /// Every library of the target's link step, in the linker's order, each once: linkItems and
  /// the libraries that their link interfaces bring along (what a program of the target loads
  /// with it); flags are left out.
  std::vector<CMakeLinkItem> linkLine;
  /// Every target of the tree that this target depends on, directly or through link
  /// interfaces, in CMake's order: indexes into the configuration's targets.
  std::vector<std::size_t> dependencies;
  /// The targets among dependencies that the target itself made dependencies of its build
  /// without linking them (add_dependencies), module libraries among them, in the
  /// configuration's order.
  std::vector<std::size_t> orderDependencies;
};

/// Whether the target builds files and every one of them exists: false for a target without
/// artifacts, and for one not built yet in its configuration or whose files were deleted.
BRACKENMOOR_IDE_API bool IsBuilt(const CMakeTarget& target);

/// One build configuration ("Debug", "Release", or "" for a single-configuration tree built
/// without a build type) and its targets.
struct CMakeConfiguration {
  /// The configuration's name.
  std::u16string name;
  /// The targets, in CMake's order; imported and interface libraries are not among them.
  std::vector<CMakeTarget> targets;

  /// The target named `name`, or null when the configuration has none.
  BRACKENMOOR_IDE_API const CMakeTarget* FindTarget(std::u16string_view name) const noexcept;
};

/// A configured build tree read through CMake's File API (codemodel version 2).
///
/// Only the reply files that the reply index leads to are read, and only inside the build
/// tree: a reply path that is absolute or leads out of the tree through ".." is refused.
class BRACKENMOOR_IDE_API CMakeBuildTree {
 public:
  /// The File API client name under which the query is written.
  static constexpr std::string_view kClientName = "client-brackenmoor";

  /// Writes the query for codemodel version 2 to
  /// `buildDirectory`/.cmake/api/v1/query/client-brackenmoor/query.json, unless it is there
  /// already. Raises IOException when `buildDirectory` is not a CMake build tree (it has no
  /// CMakeCache.txt) or the query cannot be written.
  static void WriteQuery(const std::filesystem::path& buildDirectory);

  /// Whether the newest reply of the tree answers the query (CMake has run on the tree since
  /// the query was written). Raises what the constructor raises for a reply index that cannot
  /// be read.
  static bool HasReply(const std::filesystem::path& buildDirectory);

  /// Writes the query, then runs cmake on the tree, as IDEs do, so that it writes the reply:
  /// the cmake that configured the tree (CMAKE_COMMAND in its CMakeCache.txt) where that file
  /// exists, else the cmake on the PATH, started without a shell with the tree as its only
  /// argument. cmake's output goes to standard error. Raises IOException when the tree is not a
  /// CMake build tree, cmake cannot be started, or it fails (naming its exit status).
  static void Configure(const std::filesystem::path& buildDirectory);

  /// Writes the query (see WriteQuery), then reads the newest reply. Reply files are opened
  /// without blocking and must be regular files of at most 64 MiB each. Raises
  /// InvalidOperationException when the tree holds no reply to the query yet (cmake must run on
  /// it again), IOException naming the file when a file the reply index names is missing or
  /// cannot be read or something else stands in its place (a folder, a pipe, a device), and
  /// FormatException naming the file when a reply file is malformed, truncated or larger than
  /// 64 MiB or a reply path leads out of the tree. Reading takes memory in proportion to the
  /// size of the reply files, however deep their backtraces.
  explicit CMakeBuildTree(const std::filesystem::path& buildDirectory);

  /// The build tree, absolute and lexically normal.
  const std::filesystem::path& BuildDirectory() const noexcept { return _buildDirectory; }
  /// The top-level source directory the tree was configured from.
  const std::filesystem::path& SourceDirectory() const noexcept { return _sourceDirectory; }
  /// The reply index that was read.
  const std::filesystem::path& ReplyIndex() const noexcept { return _replyIndex; }
  /// The configurations, in CMake's order; never empty.
  const std::vector<CMakeConfiguration>& Configurations() const noexcept { return _configurations; }
  /// The configuration named `name`, or the first one when `name` is null; null when there is
  /// no configuration of that name.
  const CMakeConfiguration* FindConfiguration(
      std::optional<std::u16string_view> name = std::nullopt) const noexcept;
  /// The configuration named `name`. Raises ArgumentException (parameter "configuration")
  /// whose message lists the tree's configurations when it has none of that name.
  const CMakeConfiguration& Configuration(std::u16string_view name) const;

 private:
  // The tests and the fuzz target read replies from memory, through detail::ReadBuildTree.
  friend CMakeBuildTree detail::ReadBuildTree(const std::filesystem::path& buildDirectory,
                                              detail::ReplyFiles& files);
  CMakeBuildTree(const std::filesystem::path& buildDirectory, detail::ReplyFiles& files);
  void Read(detail::ReplyFiles& files);

  std::filesystem::path _buildDirectory;
  std::filesystem::path _sourceDirectory;
  std::filesystem::path _replyIndex;
  std::vector<CMakeConfiguration> _configurations;
};

}  // namespace brackenmoor::ide
