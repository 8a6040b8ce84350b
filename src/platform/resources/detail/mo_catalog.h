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
  /// Reads the catalog in `bytes`, in either byte order. Raises FormatException, naming
  /// `fileName`, when the bytes are not a catalog or an offset or length points outside them,
  /// or its texts are not in the character set that its header names.
  static MoCatalog Parse(std::span<const std::uint8_t> bytes, std::string_view fileName);

  /// The catalog in the file `path`, read once for the whole program and shared; null when no
  /// such file exists. Raises FormatException for a malformed catalog and IOException for a
  /// file that cannot be read, again on every call for the same file.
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
