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
//
// With no configuration named, a single-configuration tree gives its only one and a
// multi-configuration tree the first, in the reply's order, in which the target is built. A
// module whose file does not exist (not built, or deleted) is left out of the project and
// listed by LeftOut(), with the file it expected:
//
//   for (const LeftOutModule& left : provider.LeftOut())
//     std::cerr << left.module.file << " does not exist\n";
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brackenmoor/ide/cmake_build_tree.h"
#include "brackenmoor/ide/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/ide/service_provider.h"

namespace brackenmoor::ide {

namespace detail {
struct Host;
}

/// Which modules a project refers to.
enum class ReferenceScope {
  /// The shared libraries that the target links itself, then the shared and module libraries
  /// it depends on without linking them (add_dependencies).
  Linked,
  /// Those and the shared libraries that the link interfaces of the linked ones bring along,
  /// in the link step's order: every shared library the target's link step names.
  WithLinkInterfaces,
};

/// A module of a project: the target's own one, or one it refers to.
struct ProjectModule {
  /// The module name, as Assembly::Name() gives it.
  std::u16string name;
  /// The module's file, absolute.
  std::filesystem::path file;
  /// Whether it is the target's own module (the project's "AssemblyName") or a reference.
  bool isTarget = false;
};

/// Why a module is not in a project.
enum class LeftOutReason {
  /// Its file does not exist: the target that builds it has not been built in the
  /// configuration, or the file was deleted.
  Missing,
  /// The caller left it out (ServiceProvider::Without).
  Excluded,
};

/// A module left out of a project, and why.
struct LeftOutModule {
  ProjectModule module;                           ///< The module, with the file it would be.
  LeftOutReason reason = LeftOutReason::Missing;  ///< Why it is left out.
};

/// A service provider over one target of a build tree. It serves the project item under
/// Type::Of<platform::envdte::ProjectItem>() and nothing else. It and the objects it gives keep
/// the tree alive.
class BRACKENMOOR_IDE_API ServiceProvider final : public platform::IServiceProvider {
 public:
  /// The provider for the target `targetName` of the configuration `configuration`; its
  /// project item is the target's CMakeLists.txt. With no configuration named: the only one of
  /// a single-configuration tree; of several, the first in which the target is built
  /// (IsBuilt). Raises ArgumentNullException for a null tree, and ArgumentException whose
  /// message lists the valid names when the tree has no such configuration or target, or when
  /// none is named and the target is built in none of several configurations.
  static ServiceProvider ForTarget(std::shared_ptr<const CMakeBuildTree> tree,
                                   std::u16string_view targetName,
                                   std::optional<std::u16string_view> configuration = std::nullopt,
                                   ReferenceScope scope = ReferenceScope::Linked);

  /// The provider for the source file `sourceFile` (taken against the working directory when
  /// relative); its project is the first target that lists the file, in the configuration
  /// chosen as ForTarget chooses it for that target. Raises ArgumentNullException for a null
  /// tree and ArgumentException when the tree has no such configuration or no target lists
  /// the file.
  static ServiceProvider ForSource(std::shared_ptr<const CMakeBuildTree> tree,
                                   const std::filesystem::path& sourceFile,
                                   std::optional<std::u16string_view> configuration = std::nullopt,
                                   ReferenceScope scope = ReferenceScope::Linked);

  /// The same project without the modules named `moduleNames` (the target's own one among
  /// them, if named): LeftOut() lists them as Excluded. A host that loads modules in a process
  /// of its own leaves out those that failed there.
  ServiceProvider Without(const std::vector<std::u16string>& moduleNames) const;

  /// The target whose project the provider serves.
  const CMakeTarget& Target() const noexcept;
  /// The file of the project item.
  const std::filesystem::path& ItemFile() const noexcept;
  /// The configuration whose target the provider serves.
  const CMakeConfiguration& Configuration() const noexcept;
  /// The modules of the project: the target's own module when it has one, then the
  /// references, in reference order; those left out are not among them.
  const std::vector<ProjectModule>& Modules() const noexcept;
  /// The modules left out of the project, in the same order, and why.
  const std::vector<LeftOutModule>& LeftOut() const noexcept;

 private:
  ServiceProvider(std::shared_ptr<const detail::Host> host, std::filesystem::path itemFile);
  platform::ObjectRef ServiceProviderGetService(const platform::Type& serviceType) const override;

  std::shared_ptr<const detail::Host> _host;
  platform::ObjectRef _item;
  std::filesystem::path _itemFile;
};

}  // namespace brackenmoor::ide
