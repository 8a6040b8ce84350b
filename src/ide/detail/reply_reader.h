// The reader of a build tree's File API reply: the newest reply index, the codemodel it names
// and the codemodel's target files, read into the configurations that CMakeBuildTree shows.
#pragma once

#include <filesystem>
#include <vector>

#include "brackenmoor/ide/cmake_build_tree.h"
#include "brackenmoor/ide/export.h"
#include "ide/detail/reply_files.h"

namespace brackenmoor::ide::detail {

/// The directory as an absolute, lexically normal path without a trailing separator.
std::filesystem::path NormalDirectory(const std::filesystem::path& directory);

/// What the newest reply of a build tree says.
struct Reply {
  /// The top-level source directory the tree was configured from.
  std::filesystem::path sourceDirectory;
  /// The reply index that was read.
  std::filesystem::path index;
  /// The configurations, in CMake's order; never empty.
  std::vector<CMakeConfiguration> configurations;
};

/// Whether the newest reply index of the build tree `tree` answers the query.
bool HasReply(const std::filesystem::path& tree, ReplyFiles& files);

/// Reads the newest reply of the build tree `tree` (absolute and lexically normal) from
/// `files`, and starts again from a newer index, a few times at most, when a file that the
/// index leads to vanishes meanwhile. Raises what the CMakeBuildTree constructor raises.
Reply ReadReply(const std::filesystem::path& tree, ReplyFiles& files);

/// The build tree at `buildDirectory` read from `files`, with the same checks and errors as the
/// CMakeBuildTree constructor; writes nothing. How a reply is read from memory (the tests, the
/// fuzz target).
BRACKENMOOR_IDE_API CMakeBuildTree ReadBuildTree(const std::filesystem::path& buildDirectory,
                                                 ReplyFiles& files);

}  // namespace brackenmoor::ide::detail
