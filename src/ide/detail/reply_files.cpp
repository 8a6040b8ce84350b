#include "ide/detail/reply_files.h"

#include <string>
#include <system_error>
#include <utility>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/file_bytes.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::ide::detail {

namespace fs = std::filesystem;
using platform::FileBytes;
using platform::FormatException;
using platform::FromUtf8;
using platform::IOException;
using platform::ReadRegularFile;

ReplyFiles::~ReplyFiles() = default;

std::vector<std::string> DiskReplyFiles::List(const fs::path& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

std::optional<std::string> DiskReplyFiles::Read(const fs::path& file) {
  FileBytes bytes = ReadRegularFile(file, kMaxReplyFileBytes);
  switch (bytes.status) {
    case FileBytes::Status::Read:
      return std::move(bytes.bytes);
    case FileBytes::Status::Missing:
      return std::nullopt;
    case FileBytes::Status::Unreadable:
      throw IOException(FromUtf8(file.string() + ": cannot be read (" + bytes.reason + ")"));
    case FileBytes::Status::TooLarge:
      break;
  }
  throw FormatException(FromUtf8(file.string() + ": is larger than " +
                                 std::to_string(kMaxReplyFileBytes >> 20) +
                                 " MiB, which no reply file is"));
}

}  // namespace brackenmoor::ide::detail
