// ReadRegularFile: the bytes of a file that a reader of outside input opens, never blocking,
// regular files only, up to a limit the reader states.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// What ReadRegularFile found at a path.
struct FileBytes {
  /// How the reading went.
  enum class Status {
    /// `bytes` holds the whole file.
    Read,
    /// There is no such file: nothing at the path, or a path that cannot name a file (a
    /// component too long, a loop of links, a component that is not a folder).
    Missing,
    /// Something is there but cannot be read as a file: `reason` says why.
    Unreadable,
    /// The file is larger than the limit that was asked for.
    TooLarge,
  };
  Status status = Status::Missing;  ///< How the reading went.
  std::string bytes;                ///< The file's bytes when `status` is Read; empty otherwise.
  /// Why the file cannot be read, as a clause: "it is a folder", "it is not a regular file",
  /// or the system's text of the error.
  std::string reason;
};

/// Reads the file `path` whole, if it is a regular file of at most `maxBytes` bytes. Never
/// blocks: the file is opened without waiting, so a pipe or a device is refused (Unreadable)
/// before anything is read; a file that grows past `maxBytes` while it is read is TooLarge.
/// Raises nothing for the file's faults; the caller words the error, naming the file.
BRACKENMOOR_PLATFORM_API FileBytes ReadRegularFile(const std::filesystem::path& path,
                                                   std::uint64_t maxBytes);

}  // namespace brackenmoor::platform
