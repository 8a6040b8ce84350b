// The reader of gettext's binary catalogs (.mo files) and the program-wide cache of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform::detail {

/// The entries of one catalog: untranslated text to translation. Of an entry with plural forms
/// only the singular key and the first translation are kept; the header entry is not kept.
class BRACKENMOOR_PLATFORM_API MoCatalog {
 public:
  /// The largest catalog file that Load reads: 64 MiB. Catalogs are small (a few hundred KiB
  /// for the largest programs); the limit keeps a wrong file from filling the memory.
  static constexpr std::uint64_t kMaxCatalogBytes = std::uint64_t{64} << 20;

  /// Reads the catalog in `bytes`, in either byte order. Raises FormatException, naming
  /// `fileName`, when the bytes are not a catalog or an offset or length points outside them,
  /// or its texts are not valid in the character set that its header names (UTF-8 when it
  /// names none), UTF-8 and ASCII as much as any other.
  static MoCatalog Parse(std::span<const std::uint8_t> bytes, std::string_view fileName);

  /// The catalog in the file `path`, read once for the whole program and shared; null when
  /// there is no such file, or the path cannot name one (a name too long for the file system,
  /// a loop of links, a component that is not a folder). The file is opened without blocking
  /// and must be a regular file of at most kMaxCatalogBytes. Raises FormatException naming the
  /// file for a malformed catalog or a larger file, again on every call for the same file;
  /// raises IOException naming the file for one that exists but cannot be read (a folder, a
  /// pipe, a device, a read error), on every call, since such a file is tried again each time.
  static std::shared_ptr<const MoCatalog> Load(const std::filesystem::path& path);

  /// The translation of `key`, or null when the catalog has no entry for it.
  const std::u16string* Find(std::u16string_view key) const;
  /// The number of entries.
  std::size_t Count() const noexcept { return _entries.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const noexcept {
      return std::hash<std::u16string_view>{}(text);
    }
  };
  std::unordered_map<std::u16string, std::u16string, Hash, std::equal_to<>> _entries;
};

}  // namespace brackenmoor::platform::detail
