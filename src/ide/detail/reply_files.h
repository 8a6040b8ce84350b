// Where the File API reply of a build tree is read from: the files on disk, or any other source
// of their bytes (the fuzz target serves them from memory).
#pragma once

#include <cstdint>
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
  /// The bytes of `file`, or null when it does not exist. Raises IOException naming the file
  /// when it exists but cannot be read, FormatException naming it when it is larger than a
  /// reply file may be.
  virtual std::optional<std::string> Read(const std::filesystem::path& file) = 0;
};

/// The files on disk. A reply file is opened without blocking and must be a regular file of at
/// most kMaxReplyFileBytes: anything else in its place (a folder, a pipe, a device) raises
/// IOException naming it, a larger file FormatException naming it.
class BRACKENMOOR_IDE_API DiskReplyFiles final : public ReplyFiles {
 public:
  /// The largest reply file read: 64 MiB. The largest files of a reply are the target files of
  /// targets with many sources, a few MiB for tens of thousands of sources; the limit keeps a
  /// wrong file from filling the memory.
  static constexpr std::uint64_t kMaxReplyFileBytes = std::uint64_t{64} << 20;

  std::vector<std::string> List(const std::filesystem::path& directory) override;
  std::optional<std::string> Read(const std::filesystem::path& file) override;
};

}  // namespace brackenmoor::ide::detail
