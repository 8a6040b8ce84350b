/*
 * Recognises shared objects by file name alone, cutting a version suffix first so that plain and
 * versioned names count alike.
 */
#include "ide/detail/module_files.h"

#include <string_view>

namespace brackenmoor::ide::detail {

std::string WithoutVersion(const std::string& path) {
  const auto so = path.rfind(".so.");
  if (so == std::string::npos || path.find('/', so) != std::string::npos)
    return path;
  const std::string_view version = std::string_view(path).substr(so + 4);
  // Only digits and inner dots count: libx.so.1.2 becomes libx.so, while libx.so.bak stays whole.
  if (version.empty() || version.front() == '.' || version.back() == '.' ||
      version.find_first_not_of("0123456789.") != std::string_view::npos) {
    return path;
  }
  return path.substr(0, so + 3);
}

bool IsSharedObject(const std::filesystem::path& file) {
  const std::string name = WithoutVersion(file.filename().string());
  return name.size() > 3 && name.ends_with(".so");
}

}  // namespace brackenmoor::ide::detail
