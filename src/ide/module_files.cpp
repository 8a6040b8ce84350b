/*
 * Tells shared objects from other files, and gets their module names, by the text of the path
 * alone; the disk is never consulted.
 */
#include "ide/detail/module_files.h"

#include <string_view>

#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::ide::detail {

std::string WithoutVersion(const std::string& path) {
  const auto so = path.rfind(".so.");
  // A slash after the match means ".so." sits in a directory's name, as in "x.so.1/notes", so
  // nothing is cut.
  if (so == std::string::npos || path.find('/', so) != std::string::npos)
    return path;
  const std::string_view version = std::string_view(path).substr(so + 4);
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

// The same rule as the platform's loader applies to the modules it loads.
std::u16string ModuleName(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  if (const auto so = name.find(".so");
      so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.')) {
    name.erase(so);
  }
  // The size test keeps a name that is just "lib": lib.so gives "lib", not an empty name.
  if (name.size() > 3 && name.starts_with("lib"))
    name.erase(0, 3);
  return platform::FromUtf8(name);
}

}  // namespace brackenmoor::ide::detail
