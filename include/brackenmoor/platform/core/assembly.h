// Assembly: one loaded module (shared object or the program itself) and the types it registered.
#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {

class Type;
namespace detail {
class Registry;
}

/// A loaded module. There is one Assembly per loaded module for the whole program; it is never
/// destroyed and is compared by address.
///
///   Assembly::AddSearchDirectory(pluginFolder);
///   const Assembly* widgets = Assembly::Load(u"widgets");   // libwidgets.so
///   for (const Type* type : widgets->GetTypes()) ...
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

  /// Loads the module whose assembly name is `name` (the name that Name() gives: "widgets" for
  /// libwidgets.so) and gives its handle, never null. A module of that name that is already
  /// loaded gives its handle, the same on every call, whatever characters its name holds (a
  /// program copied to "my tool" is found as "my tool"). Otherwise lib<name>.so is looked for in
  /// the application's own folder (that of the program file), then in the folders added with
  /// AddSearchDirectory in the order they were added, then on the system's library path (as
  /// the dynamic loader searches it). A loaded module is never unloaded, so its handle and its
  /// types stay valid for the program's life. Loading runs the module's static registrations.
  ///
  /// A name is never a path: one that is empty or holds a '/' is refused at once, loaded module
  /// or not. A name looked for on the disk is 1 to 200 characters from A-Z, a-z, 0-9, '_', '-',
  /// '+' and '.', begins with a letter, a digit or '_', and holds no "..". Raises
  /// ArgumentNullException for a null name, ArgumentException for any other name outside these
  /// rules that no loaded module has (nothing is looked for on the disk then),
  /// FileNotFoundException when no module answers to the name, and BadImageFormatException,
  /// with the loader's message, for a file of that name that is not a module that can be
  /// loaded. Safe to call from any thread.
  ///
  /// A module whose static registrations are refused (see TypeRegistration) still loads, and
  /// Load gives its handle: the refusals are raised by its GetTypes, as a
  /// ReflectionTypeLoadException that names them, like the types that cannot be described.
  static const Assembly* Load(TextView name);

  /// Whether `name` is a well-formed assembly name for Load to look for on the disk (see there);
  /// false for null.
  static bool IsValidName(TextView name) noexcept;

  /// The assembly name of the module file `file`, the one Name() gives for a module loaded from
  /// it: the file name less a ".so" at its end, or a ".so" and a version after it (".so.1",
  /// ".so.1.2.3": dots, each followed by digits), and less a "lib" at its start. Only that one
  /// ".so" is taken off, and either part only where something is left. The folders of `file`
  /// play no part, and nothing is read from the disk.
  ///
  ///   libplugin.solver.so -> plugin.solver     libfoo.so.1.2.3 -> foo     foo.so -> foo
  ///   libfoo.sox -> foo.sox     libfoo.so.bak -> foo.so.bak     lib.so -> lib     .so -> .so
  static std::u16string NameOfModuleFile(const std::filesystem::path& file);

  /// Adds `directory` to the folders that Load searches, after those added before (as a host
  /// adds its plug-in folder). A folder already in the list is not added again. Raises
  /// ArgumentException for an empty path. Safe to call from any thread.
  static void AddSearchDirectory(const std::filesystem::path& directory);

  /// The folders added with AddSearchDirectory, in the order Load searches them.
  static std::vector<std::filesystem::path> SearchDirectories();

  /// The module's name, NameOfModuleFile(Location()): "brackenmoor-platform" for
  /// libbrackenmoor-platform.so.0.
  const std::u16string& Name() const noexcept { return _name; }
  /// The module's file.
  const std::filesystem::path& Location() const noexcept { return _location; }
  /// The types that the module registered, nested ones included, in the order of registration.
  /// Raises ReflectionTypeLoadException, holding the types that could be described and one
  /// TypeLoadException for each other, when some cannot be described or some registrations of
  /// the module were refused (see TypeRegistration). Its errors list first each refused
  /// registration, in the order refused, with the refusal nested in it (an
  /// InvalidOperationException); then each type whose base type, or whose declaring type, or
  /// one of their bases, no module registered. Raises the same on every call.
  std::vector<const Type*> GetTypes() const;
  /// The type that stands for the module's code outside every registered class, named
  /// "<Module>"; stack frames give it as the declaring type of the module's functions. It is
  /// not public and GetTypes does not list it.
  const Type& ModuleType() const;
  /// The name.
  std::u16string ToString() const { return _name; }

 private:
  friend class detail::Registry;
  explicit Assembly(std::filesystem::path location);

  std::filesystem::path _location;
  std::u16string _name;
  std::vector<const Type*> _types;  // guarded by the type registry's lock
  // The failures of the module's static registrations, each a TypeLoadException with the
  // failure nested in it; guarded by the type registry's lock.
  std::vector<std::exception_ptr> _registrationFailures;
  const Type* _moduleType = nullptr;
};

}  // namespace brackenmoor::platform
