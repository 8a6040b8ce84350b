/*
 * Reads a whole regular file into memory up to a size limit and reports the outcome as a status
 * instead of throwing for file errors. The descriptor is opened first and then examined, so the
 * checks and the reads concern the same file even if the path is replaced meanwhile.
 */
#include "brackenmoor/platform/core/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace brackenmoor::platform {
namespace {

// Closes a file descriptor when it goes out of scope.
struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

FileBytes Unreadable(std::string reason) {
  FileBytes result;
  result.status = FileBytes::Status::Unreadable;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

FileBytes ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the type check below then
  // turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP)
      return {};
    return Unreadable(std::strerror(error));
  }
  const FileCloser closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0)
    return Unreadable(std::strerror(errno));
  if (S_ISDIR(status.st_mode))
    return Unreadable("it is a folder");
  if (!S_ISREG(status.st_mode))
    return Unreadable("it is not a regular file");
  FileBytes result;
  if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
    result.status = FileBytes::Status::TooLarge;
    return result;
  }
  // Read to the end rather than to the size seen: the file may change while it is read.
  std::string& bytes = result.bytes;
  // The spare byte lets an unchanged file finish without growing the buffer: 10 bytes go into 11,
  // and the next read returns 0.
  bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      // A full buffer larger than the limit proves the excess: with a limit of 100 it grows to at
      // most 101.
      if (bytes.size() > maxBytes) {
        result.status = FileBytes::Status::TooLarge;
        bytes = std::string();
        return result;
      }
      bytes.resize(static_cast<std::size_t>(
          std::min<std::uint64_t>(bytes.size() * std::uint64_t{2}, maxBytes + 1)));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return Unreadable(std::strerror(errno));
    if (n == 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  result.status = FileBytes::Status::Read;
  return result;
}

}  // namespace brackenmoor::platform
