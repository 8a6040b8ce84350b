// ServiceProvider: the IDE's automation objects for one target of a CMake build tree, as a
// designer would hand them to a component it designs.
//
//   auto tree = std::make_shared<const CMakeBuildTree>("build/default");
//   const ServiceProvider provider = ServiceProvider::ForTarget(tree, u"tour");
//   for (const Assembly* assembly : DesignTimeUtilities::GetReferencedAssemblies(&provider))
//     std::cout << ToUtf8(assembly->Name()) << '\n';
//
// The project item is a source file (or the target's CMakeLists.txt), its project the target.
// The project's properties are "AssemblyName" (the module name of the target's artifact, as
// Assembly::Name() gives it), "OutputType" (the File API's target type, "SHARED_LIBRARY") and
// "Configuration". Its references are the modules the target uses: the shared libraries that
// it links itself, of the tree or from outside it, in the linker's order, then the shared and
// module libraries of the tree that it depends on without linking them (add_dependencies), each
// named by module name. Making the provider adds the folders of the target's module and of
// every referenced module to the loader's search directories (Assembly::AddSearchDirectory),
// so that they load by name.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "brackenmoor/ide/cmake_build_tree.h"
#include "brackenmoor/ide/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/ide/service_provider.h"

namespace brackenmoor::ide {

/// A service provider over one target of a build tree. It serves the project item under
/// Type::Of<platform::envdte::ProjectItem>() and nothing else. It and the objects it gives keep
/// the tree alive.
class BRACKENMOOR_IDE_API ServiceProvider final : public platform::IServiceProvider {
 public:
  /// The provider for the target `targetName` of the configuration `configuration` (the first
  /// one when null); its project item is the target's CMakeLists.txt. Raises
  /// ArgumentNullException for a null tree and ArgumentException when the tree has no such
  /// configuration or target.
  static ServiceProvider ForTarget(std::shared_ptr<const CMakeBuildTree> tree,
                                   std::u16string_view targetName,
                                   std::optional<std::u16string_view> configuration = std::nullopt);

  /// The provider for the source file `sourceFile` (taken against the working directory when
  /// relative); its project is the first target of the configuration that lists the file.
  /// Raises ArgumentNullException for a null tree and ArgumentException when the tree has no
  /// such configuration or no target lists the file.
  static ServiceProvider ForSource(std::shared_ptr<const CMakeBuildTree> tree,
                                   const std::filesystem::path& sourceFile,
                                   std::optional<std::u16string_view> configuration = std::nullopt);

  /// The target whose project the provider serves.
  const CMakeTarget& Target() const noexcept;
  /// The file of the project item.
  const std::filesystem::path& ItemFile() const noexcept;

 private:
  ServiceProvider(platform::ObjectRef item, const CMakeTarget& target,
                  std::filesystem::path itemFile);
  platform::ObjectRef ServiceProviderGetService(const platform::Type& serviceType) const override;

  platform::ObjectRef _item;
  const CMakeTarget* _target;
  std::filesystem::path _itemFile;
};

}  // namespace brackenmoor::ide
