// ResourceManager: the translated texts that belong to a type, read from gettext catalogs.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {

class Assembly;
class Type;

namespace detail {
struct ResourceManagerState;
}

/// The resource set of a type: the gettext catalog whose domain is the type's full name with
/// "::" written as "." ("app::MainWindow" reads app.MainWindow.mo). Catalogs are looked for in
/// the folder "locale" beside the type's module, then in "../share/locale" from there, then in
/// the library's installed share/locale, each laid out as FOLDER/LANG/LC_MESSAGES/DOMAIN.mo. The
/// language comes from CultureInfo::CurrentUICultures(), with each culture's fallback names.
/// Each catalog file is read once for the whole program; a manager may be used from any number
/// of threads at once.
class BRACKENMOOR_PLATFORM_API ResourceManager {
 public:
  /// The resource set of `resourceSource`. Raises ArgumentException when the type's full name
  /// cannot be a catalog's file name (it holds a "/" or a null character, or is empty).
  explicit ResourceManager(const Type& resourceSource);
  /// The resource set named `baseName` of `assembly`: the catalogs of the domain `baseName`
  /// (such as "brackenmoor-platform"), looked for in the folders of a type of `assembly`. Raises
  /// ArgumentException when `baseName` cannot be a catalog's file name.
  ResourceManager(std::u16string_view baseName, const Assembly& assembly);
  virtual ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  /// The catalog domain, such as "app.MainWindow"; empty for a manager without resource set.
  const std::string& BaseName() const noexcept;
  /// The folders in which catalogs are looked for, in order.
  const std::vector<std::filesystem::path>& SearchFolders() const noexcept;

  /// The stored text for the key `name` in the first catalog of the current cultures that has an
  /// entry for it (an entry may be the empty text), or null where no catalog has one. The
  /// catalog's header entry is never found. A culture name that cannot name a folder (too long
  /// for the file system, or a loop of links) is skipped like one without catalog. Raises
  /// ArgumentNullException for a null `name`; FormatException naming the file for a malformed
  /// catalog or one larger than MoCatalog's limit of 64 MiB; IOException naming the file for a
  /// catalog that exists but cannot be read (a folder, a pipe or a device where the catalog
  /// should be, or a read error), on every lookup that reaches it. A key given as UTF-8 is
  /// converted as it is passed (see TextView), and ill-formed UTF-8 raises ArgumentException.
  virtual Text GetString(TextView name) const;

 protected:
  /// A manager without resource set: every key has no entry. For derived lookups.
  ResourceManager();

 private:
  std::unique_ptr<detail::ResourceManagerState> _state;
};

}  // namespace brackenmoor::platform
