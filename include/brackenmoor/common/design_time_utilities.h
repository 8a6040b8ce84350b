// DesignTimeUtilities: the assemblies that the IDE project hosting a component refers to, and
// their public top-level types and type names, sorted.
//
//   // in a component being designed, with the designer's service provider:
//   for (const std::u16string& name : DesignTimeUtilities::GetReferencedTypeNames(provider))
//     offer(name);
//
// Every call asks the designer and the IDE again and loads every assembly again by name; nothing
// is kept between calls, and each call returns lists of its own.
#pragma once

#include <string>
#include <vector>

#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/ide/service_provider.h"

namespace brackenmoor::common {

namespace detail {
struct DesignTimeUtilitiesAccess;
}

/// Stateless design-time operations over the designer's service provider and the IDE's
/// automation objects (platform::envdte, platform::vslangproj): the provider is asked for the
/// service keyed by Type::Of<envdte::ProjectItem>(), the item for its ContainingProject, the
/// project for its Object (a vslangproj::VSProject where references can be listed) and its
/// Properties, and the references are walked in order. They run on the calling thread and
/// call the host's objects from it.
class BRACKENMOOR_COMMON_API DesignTimeUtilities final {
 public:
  /// The assemblies that the project of the designed item refers to: first the core library
  /// (the assembly of platform::String), then the assembly that the project's assembly property
  /// names (the property "AssemblyName", whose value is a boxed text), where it loads, then the
  /// assembly of each of the project's references that loads, in the project's order. Every
  /// name is loaded with ReflectionUtilities::LoadAssembly; an assembly reached twice is listed
  /// twice. `serviceProvider` may be null. Raises nothing: a failure of the provider or of an
  /// IDE object ends the discovery, and the list keeps what was found before it. A thread
  /// cancelled while the host is asked goes on unwinding to the caller.
  static std::vector<const platform::Assembly*> GetReferencedAssemblies(
      const platform::IServiceProvider* serviceProvider);

  /// The public top-level types of every assembly that GetReferencedAssemblies lists, in a
  /// discovery of their own, sorted by full name under the default comparison of texts (the
  /// collation of platform::CultureInfo::CurrentCulture()); a type of an assembly listed twice
  /// is listed twice. Raises what listing an assembly's types raises
  /// (ReflectionTypeLoadException where they cannot all be described).
  static std::vector<const platform::Type*> GetReferencedTypes(
      const platform::IServiceProvider* serviceProvider);

  /// The full names of the types that GetReferencedTypes gives, in a discovery of their own,
  /// sorted under the default comparison of texts. Raises as GetReferencedTypes does.
  static std::vector<std::u16string> GetReferencedTypeNames(
      const platform::IServiceProvider* serviceProvider);

 private:
  friend struct detail::DesignTimeUtilitiesAccess;
  class TypeFullNameComparer;

  DesignTimeUtilities();
};

}  // namespace brackenmoor::common
