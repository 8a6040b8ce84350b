#include "ide/detail/reply_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::ide::detail {

namespace fs = std::filesystem;
using platform::FromUtf8;
using platform::IOException;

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
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
      return std::nullopt;
    throw IOException(FromUtf8(file.string() + ": cannot be read (" + std::strerror(error) + ")"));
  }
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad())
    throw IOException(FromUtf8(file.string() + ": cannot be read"));
  return bytes;
}

}  // namespace brackenmoor::ide::detail
