#include "brackenmoor/common/design_time_utilities.h"

#include <cxxabi.h>

#include <memory>

#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/globalization/compare_info.h"
#include "brackenmoor/platform/globalization/culture_info.h"
#include "brackenmoor/platform/ide/project.h"
#include "brackenmoor/platform/ide/project_item.h"
#include "brackenmoor/platform/ide/properties.h"
#include "brackenmoor/platform/ide/property.h"
#include "brackenmoor/platform/ide/reference.h"
#include "brackenmoor/platform/ide/references.h"
#include "brackenmoor/platform/ide/vs_project.h"
#include "detail/stored_literal.h"
#include "reflection/detail/type_full_name_comparer.h"

namespace brackenmoor::common {
namespace {

using namespace detail::literals;
namespace envdte = platform::envdte;
namespace vslangproj = platform::vslangproj;

// Appends the assembly of `name` where it loads.
void AppendLoaded(std::vector<const platform::Assembly*>& assemblies, platform::TextView name) {
  if (const platform::Assembly* assembly = ReflectionUtilities::LoadAssembly(name))
    assemblies.push_back(assembly);
}

// The discovery proper: appends what it finds, and stops by returning where a step finds nothing
// to go on with. Every failure of the host's objects passes to the caller's guard.
void Discover(const platform::IServiceProvider* serviceProvider,
              std::vector<const platform::Assembly*>& assemblies) {
  assemblies.push_back(&platform::Type::Of<platform::String>().Assembly());

  if (serviceProvider == nullptr)
    return;
  const platform::ObjectRef service =
      serviceProvider->GetService(platform::Type::Of<envdte::ProjectItem>());
  const auto* projectItem = dynamic_cast<const envdte::ProjectItem*>(service.get());
  if (projectItem == nullptr)
    return;

  const std::shared_ptr<envdte::Project> project = projectItem->ContainingProject();
  if (project == nullptr)
    return;

  // A null project object passes here; only the walk of the references needs it.
  const platform::ObjectRef projectObject = project->Object();
  const auto* vsProject = dynamic_cast<const vslangproj::VSProject*>(projectObject.get());
  if (projectObject != nullptr && vsProject == nullptr)
    return;

  const std::shared_ptr<envdte::Properties> properties = project->Properties();
  if (properties == nullptr)
    return;
  const std::shared_ptr<envdte::Property> property =
      properties->Item(platform::Box(u"AssemblyName"_stored));
  if (property != nullptr) {
    const platform::ObjectRef value = property->Value();
    if (const auto* name = dynamic_cast<const platform::String*>(value.get()))
      AppendLoaded(assemblies, name->Value());
  }

  if (vsProject == nullptr)
    return;
  const std::shared_ptr<vslangproj::References> references = vsProject->References();
  if (references == nullptr)
    return;
  // The enumerator's destructor releases the walk, whichever way it ends.
  const std::unique_ptr<platform::IEnumerator> enumerator = references->GetEnumerator();
  if (enumerator == nullptr)
    return;
  while (enumerator->MoveNext()) {
    // Held here: the reference must outlive the host's calls below, whatever the walk does.
    const platform::ObjectRef item = enumerator->Current();
    const auto* reference = dynamic_cast<const vslangproj::Reference*>(item.get());
    if (reference == nullptr)
      throw platform::InvalidCastException(u"A project reference is not a Reference."_stored);
    AppendLoaded(assemblies, reference->Name());
  }
}

// Calls `visit` with each public top-level type of each assembly of the discovery, in the
// assemblies' order and then the platform's.
template <class Visit>
void ForEachReferencedType(const platform::IServiceProvider* serviceProvider, Visit visit) {
  for (const platform::Assembly* assembly :
       DesignTimeUtilities::GetReferencedAssemblies(serviceProvider)) {
    for (const platform::Type* type : assembly->GetTypes()) {
      if (type->IsPublic())
        visit(*type);
    }
  }
}

}  // namespace

std::vector<const platform::Assembly*> DesignTimeUtilities::GetReferencedAssemblies(
    const platform::IServiceProvider* serviceProvider) {
  std::vector<const platform::Assembly*> assemblies;
  try {
    Discover(serviceProvider, assemblies);
  } catch (const abi::__forced_unwind&) {
    throw;  // a thread being cancelled must go on unwinding
  } catch (...) {
    // Whatever fails ends the discovery quietly; the list keeps what was found before.
  }
  return assemblies;
}

std::vector<const platform::Type*> DesignTimeUtilities::GetReferencedTypes(
    const platform::IServiceProvider* serviceProvider) {
  std::vector<const platform::Type*> types;
  ForEachReferencedType(serviceProvider,
                        [&types](const platform::Type& type) { types.push_back(&type); });
  TypeFullNameComparer().Sort(types);
  return types;
}

std::vector<std::u16string> DesignTimeUtilities::GetReferencedTypeNames(
    const platform::IServiceProvider* serviceProvider) {
  std::vector<std::u16string> names;
  ForEachReferencedType(serviceProvider,
                        [&names](const platform::Type& type) { names.push_back(type.FullName()); });
  platform::CultureInfo::CurrentCulture().CompareInfo().Sort(std::span(names));
  return names;
}

}  // namespace brackenmoor::common
