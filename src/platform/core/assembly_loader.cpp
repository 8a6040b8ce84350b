// Assembly::Load: modules by assembly name, from the application's folder, the added folders
// and the system's library path.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "platform/core/module_table.h"

namespace brackenmoor::platform {
namespace {

constexpr std::size_t kMaxNameLength = 200;

struct SearchDirectoryList {
  std::mutex mutex;
  std::vector<std::filesystem::path> directories;
};

SearchDirectoryList& SearchList() {
  static SearchDirectoryList* const list = new SearchDirectoryList;
  return *list;
}

const std::filesystem::path& ApplicationDirectory() {
  static const std::filesystem::path directory = [] {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  }();
  return directory;
}

constexpr bool IsLetterOrDigit(char16_t c) noexcept {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Whether `text` is the version after a module file's ".so": dots, each followed by digits.
constexpr bool IsVersion(std::string_view text) noexcept {
  if (text.empty())
    return false;
  while (!text.empty()) {
    if (text.front() != '.')
      return false;
    text.remove_prefix(1);
    const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
    if (digits == 0)
      return false;
    text.remove_prefix(digits);
  }
  return true;
}

const Assembly* LoadedModuleNamed(std::u16string_view name) {
  const auto* table = detail::CurrentModuleTable();
  for (const auto& segment : table->segments) {
    if (segment.assembly != nullptr && segment.assembly->Name() == name)
      return segment.assembly;
  }
  return nullptr;
}

// Opens `file` (a path, or a bare file name for the system's search) and gives its Assembly.
const Assembly* Open(const std::string& file, std::u16string_view name) {
  dlerror();
  // Never closed: handles and types of a loaded module stay valid for the program's life.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* reason = dlerror();
    const std::u16string message = FromUtf8(reason != nullptr ? reason : "unknown loader error");
    // The loader says "No such file or directory" when the file, or one of the modules it
    // needs, is not there; anything else means a file that is not a loadable module.
    if (message.find(u"No such file or directory") != std::u16string::npos) {
      throw FileNotFoundException(u"Could not load the assembly '" + std::u16string(name) +
                                      u"' or one of its dependencies: " + message,
                                  name);
    }
    throw BadImageFormatException(u"The file of the assembly '" + std::u16string(name) +
                                      u"' is not a loadable module: " + message,
                                  FromUtf8(file));
  }
  link_map* map = nullptr;
  const Assembly* assembly = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr)
    assembly = Assembly::Of(map->l_ld);
  if (assembly == nullptr) {
    throw BadImageFormatException(
        u"The module of the assembly '" + std::u16string(name) + u"' has no place in memory.",
        FromUtf8(file));
  }
  return assembly;
}

}  // namespace

bool Assembly::IsValidName(TextView name) noexcept {
  if (!name || name->empty() || name->size() > kMaxNameLength)
    return false;
  const char16_t first = name->front();
  if (!IsLetterOrDigit(first) && first != u'_')
    return false;
  for (const char16_t c : *name) {
    if (!IsLetterOrDigit(c) && c != u'_' && c != u'-' && c != u'+' && c != u'.')
      return false;
  }
  return name->find(u"..") == std::u16string_view::npos;
}

std::u16string Assembly::NameOfModuleFile(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  // A version holds no "so", so the last ".so" is the one before the version, if any.
  if (const auto so = name.rfind(".so");
      so != std::string::npos && so > 0 &&
      (so + 3 == name.size() || IsVersion(std::string_view(name).substr(so + 3)))) {
    name.erase(so);
  }
  if (name.size() > 3 && name.starts_with("lib"))
    name.erase(0, 3);
  return FromUtf8(name);
}

const Assembly* Assembly::Load(TextView name) {
  if (!name)
    throw ArgumentNullException(u"name");
  const auto malformed = [] {
    // The name itself is left out of the message: it may hold anything.
    return ArgumentException(
        u"An assembly name is never a path, and a module that is not loaded is looked for by a "
        u"name of 1 to 200 letters, digits, '_', '-', '+' and '.' that begins with a letter, a "
        u"digit or '_' and holds no \"..\".",
        u"name");
  };
  // A loaded module is found by the name its file gives it, whatever that holds ("my tool"),
  // but never by a path, nor by the empty name of a module whose file is not known.
  if (name->empty() || name->find(u'/') != std::u16string_view::npos)
    throw malformed();
  if (const Assembly* loaded = LoadedModuleNamed(*name))
    return loaded;
  if (!IsValidName(name))
    throw malformed();

  // The name holds only ASCII characters that no path gives a meaning to, checked above.
  const std::string file = "lib" + ToUtf8(*name) + ".so";
  std::vector<std::filesystem::path> directories{ApplicationDirectory()};
  for (auto& directory : SearchDirectories())
    directories.push_back(std::move(directory));
  for (const auto& directory : directories) {
    if (directory.empty())
      continue;
    const auto candidate = directory / file;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error))
      return Open(candidate.string(), *name);
  }
  // The system's library path, searched by the loader itself (a name without a slash).
  return Open(file, *name);
}

void Assembly::AddSearchDirectory(const std::filesystem::path& directory) {
  if (directory.empty())
    throw ArgumentException(u"The search directory is an empty path.", u"directory");
  std::error_code error;
  auto absolute = std::filesystem::absolute(directory, error);
  if (error)
    absolute = directory;
  absolute = absolute.lexically_normal();
  if (!absolute.has_filename())
    absolute = absolute.parent_path();  // "dir/" and "dir" are one folder
  auto& list = SearchList();
  std::lock_guard lock(list.mutex);
  if (std::find(list.directories.begin(), list.directories.end(), absolute) ==
      list.directories.end()) {
    list.directories.push_back(std::move(absolute));
  }
}

std::vector<std::filesystem::path> Assembly::SearchDirectories() {
  auto& list = SearchList();
  std::lock_guard lock(list.mutex);
  return list.directories;
}

}  // namespace brackenmoor::platform
