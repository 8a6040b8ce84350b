// Where the File API reply of a build tree is read from: the files on disk, or any other source
// of their bytes (the fuzz target serves them from memory).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "brackenmoor/ide/export.h"

namespace brackenmoor::ide::detail {

/// The files of a reply, by path.
class BRACKENMOOR_IDE_API ReplyFiles {
 public:
  virtual ~ReplyFiles();

  /// The names of the files in `directory`; empty when it does not exist.
  virtual std::vector<std::string> List(const std::filesystem::path& directory) = 0;
  /// The bytes of `file`, or null when it does not exist. Raises IOException when it exists
  /// but cannot be read.
  virtual std::optional<std::string> Read(const std::filesystem::path& file) = 0;
};

/// The files on disk.
class BRACKENMOOR_IDE_API DiskReplyFiles final : public ReplyFiles {
 public:
  std::vector<std::string> List(const std::filesystem::path& directory) override;
  std::optional<std::string> Read(const std::filesystem::path& file) override;
};

}  // namespace brackenmoor::ide::detail
