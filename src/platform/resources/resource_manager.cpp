#include "brackenmoor/platform/resources/resource_manager.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/globalization/culture_info.h"
#include "platform/resources/detail/mo_catalog.h"

#ifndef BRACKENMOOR_LOCALEDIR_FROM_LIBDIR
#define BRACKENMOOR_LOCALEDIR_FROM_LIBDIR "../share/locale"
#endif

namespace brackenmoor::platform {
namespace detail {

struct ResourceManagerState {
  std::string domain;
  std::vector<std::filesystem::path> folders;
  // The catalog found for each fallback name (null: none in any folder), so that the folders
  // are searched once per name.
  mutable std::mutex mutex;
  mutable std::unordered_map<std::u16string, std::shared_ptr<const MoCatalog>> catalogs;

  std::shared_ptr<const MoCatalog> CatalogFor(const std::u16string& name) const {
    {
      std::lock_guard lock(mutex);
      if (const auto found = catalogs.find(name); found != catalogs.end())
        return found->second;
    }
    std::shared_ptr<const MoCatalog> catalog;
    const std::string file = domain + ".mo";
    for (const auto& folder : folders) {
      catalog = MoCatalog::Load(folder / ToUtf8(name) / "LC_MESSAGES" / file);
      if (catalog)
        break;
    }
    std::lock_guard lock(mutex);
    return catalogs.try_emplace(name, std::move(catalog)).first->second;
  }
};

}  // namespace detail

namespace {

// Whether `name` can be a catalog's file name: not empty, no path separator or null
// character, neither "." nor "..".
bool IsDomain(std::u16string_view name) {
  return !name.empty() && name.find_first_of(u"/\\", 0) == std::u16string_view::npos &&
         name.find(u'\0') == std::u16string_view::npos && name != u"." && name != u"..";
}

std::string Domain(const Type& type) {
  const std::u16string& fullName = type.FullName();
  std::u16string name;
  for (std::size_t i = 0; i < fullName.size(); ++i) {
    if (fullName[i] == u':' && i + 1 < fullName.size() && fullName[i + 1] == u':') {
      name += u'.';
      ++i;
    } else {
      name += fullName[i];
    }
  }
  if (!IsDomain(name)) {
    throw ArgumentException(
        u"The type's full name '" + type.FullName() + u"' cannot name a catalog.",
        u"resourceSource");
  }
  return ToUtf8(name);
}

// An object of this module, to find the module by.
const char kModuleAnchor = 0;

void AddFolder(std::vector<std::filesystem::path>& folders, const std::filesystem::path& folder) {
  const auto normal = folder.lexically_normal();
  if (std::find(folders.begin(), folders.end(), normal) == folders.end())
    folders.push_back(normal);
}

// The folders of the catalogs of `assembly`: beside its module, the share folder above it,
// and the library's own installed ones.
void AddFolders(std::vector<std::filesystem::path>& folders, const Assembly& assembly) {
  const auto moduleFolder = assembly.Location().parent_path();
  AddFolder(folders, moduleFolder / "locale");
  AddFolder(folders, moduleFolder / ".." / "share" / "locale");
  // The library's own installed catalogs, found from where this module lies, so that an
  // installed tree can be moved.
  if (const Assembly* platform = Assembly::Of(&kModuleAnchor))
    AddFolder(folders, platform->Location().parent_path() / BRACKENMOOR_LOCALEDIR_FROM_LIBDIR);
}

}  // namespace

ResourceManager::ResourceManager() : _state(std::make_unique<detail::ResourceManagerState>()) {}

ResourceManager::ResourceManager(const Type& resourceSource) : ResourceManager() {
  _state->domain = Domain(resourceSource);
  AddFolders(_state->folders, resourceSource.Assembly());
}

ResourceManager::ResourceManager(std::u16string_view baseName, const Assembly& assembly)
    : ResourceManager() {
  if (!IsDomain(baseName)) {
    throw ArgumentException(u"'" + std::u16string(baseName) + u"' cannot name a catalog.",
                            u"baseName");
  }
  _state->domain = ToUtf8(baseName);
  AddFolders(_state->folders, assembly);
}

ResourceManager::~ResourceManager() = default;

const std::string& ResourceManager::BaseName() const noexcept {
  return _state->domain;
}

const std::vector<std::filesystem::path>& ResourceManager::SearchFolders() const noexcept {
  return _state->folders;
}

Text ResourceManager::GetString(TextView name) const {
  if (!name)
    throw ArgumentNullException(u"name");
  if (_state->domain.empty())
    return std::nullopt;
  for (const CultureInfo& culture : CultureInfo::CurrentUICultures()) {
    // The invariant culture stands for the untranslated texts: the search ends there.
    if (culture.IsInvariant())
      return std::nullopt;
    for (const auto& fallback : culture.GetFallbackNames()) {
      if (const auto catalog = _state->CatalogFor(fallback)) {
        if (const std::u16string* text = catalog->Find(*name))
          return *text;
      }
    }
  }
  return std::nullopt;
}

}  // namespace brackenmoor::platform
