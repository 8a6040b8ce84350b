// MemoryReplyFiles: the files of a File API reply served from memory, for replies that cmake
// never writes (malformed ones, generated ones).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ide/detail/reply_files.h"

namespace brackenmoor::ide {

class MemoryReplyFiles : public detail::ReplyFiles {
 public:
  std::map<std::filesystem::path, std::string> files;
  /// Called with a file that is asked for and not there.
  std::function<void(const std::filesystem::path&)> onMissing;

  std::vector<std::string> List(const std::filesystem::path& directory) override {
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files) {
      if (path.parent_path() == directory)
        names.push_back(path.filename().string());
    }
    return names;
  }
  std::optional<std::string> Read(const std::filesystem::path& file) override {
    auto found = files.find(file);
    if (found == files.end()) {
      if (onMissing)
        onMissing(file);
      return std::nullopt;
    }
    return found->second;
  }
};

/// The build tree that the replies in memory describe, and its reply folder.
inline const std::filesystem::path kMemoryTree = "/memory/build";
inline const std::filesystem::path kMemoryReply = kMemoryTree / ".cmake/api/v1/reply";

/// A reply index whose answer to this program's query is the codemodel `codemodel`.
inline std::string MemoryIndex(const std::string& codemodel = "codemodel.json") {
  return R"({"reply":{"client-brackenmoor":{"query.json":{"responses":[)"
         R"({"kind":"codemodel","version":{"major":2,"minor":4},"jsonFile":")" +
         codemodel + R"("}]}}}})";
}

}  // namespace brackenmoor::ide
