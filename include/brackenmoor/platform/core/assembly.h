// Assembly: one loaded module (shared object or the program itself) and the types it registered.
#pragma once

#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

class Type;
namespace detail {
class Registry;
}

/// A loaded module. There is one Assembly per loaded module for the whole program; it is never
/// destroyed and is compared by address.
class BRACKENMOOR_PLATFORM_API Assembly final {
 public:
  Assembly(const Assembly&) = delete;
  Assembly& operator=(const Assembly&) = delete;

  /// The module that holds `address` (code or data), or null when no loaded module holds it.
  static const Assembly* Of(const void* address);
  /// The module that holds the code of `function` (`Assembly::Of(&SomeFunction)`), or null.
  template <class Function>
  requires std::is_function_v<std::remove_pointer_t<Function>>
  static const Assembly* Of(Function function) {
    return Of(reinterpret_cast<const void*>(function));
  }

  /// The module's name: its file name without "lib" and ".so" and the version after it
  /// ("brackenmoor-platform" for libbrackenmoor-platform.so.0).
  const std::u16string& Name() const noexcept { return _name; }
  /// The module's file.
  const std::filesystem::path& Location() const noexcept { return _location; }
  /// The types that the module registered, in the order of registration.
  std::vector<const Type*> GetTypes() const;
  /// The name.
  std::u16string ToString() const { return _name; }

 private:
  friend class detail::Registry;
  explicit Assembly(std::filesystem::path location);

  std::filesystem::path _location;
  std::u16string _name;
  std::vector<const Type*> _types;  // guarded by the type registry's lock
};

}  // namespace brackenmoor::platform
