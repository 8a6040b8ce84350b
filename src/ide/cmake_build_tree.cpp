#include "brackenmoor/ide/cmake_build_tree.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <utility>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "ide/detail/reply_files.h"
#include "ide/detail/reply_reader.h"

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

}  // namespace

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
  std::error_code error;
  if (!fs::is_regular_file(tree / "CMakeCache.txt", error)) {
    throw IOException(
        FromUtf8(tree.string() + " is not a CMake build tree (it has no CMakeCache.txt)"));
  }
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

}  // namespace brackenmoor::ide
