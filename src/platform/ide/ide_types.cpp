// The IDE's automation interfaces: their destructors, and their registration, so that a
// service can be keyed by their types and the core library lists them.
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/ide/project.h"
#include "brackenmoor/platform/ide/project_item.h"
#include "brackenmoor/platform/ide/properties.h"
#include "brackenmoor/platform/ide/property.h"
#include "brackenmoor/platform/ide/reference.h"
#include "brackenmoor/platform/ide/references.h"
#include "brackenmoor/platform/ide/service_provider.h"
#include "brackenmoor/platform/ide/vs_project.h"

namespace brackenmoor::platform {

// Defaulted outside their classes, these destructors are ordinary non-inline functions with one
// definition each in the program, so code that destroys or derives from these interfaces has to
// link with this one.
IServiceProvider::~IServiceProvider() = default;
envdte::ProjectItem::~ProjectItem() = default;
envdte::Project::~Project() = default;
envdte::Properties::~Properties() = default;
envdte::Property::~Property() = default;
vslangproj::VSProject::~VSProject() = default;
vslangproj::References::~References() = default;
vslangproj::Reference::~Reference() = default;

namespace {

// The constants exist for the effect of their initialisers, which run from top to bottom during
// static initialisation. The order relative to other source files is unspecified, so a static
// initialiser elsewhere must not count on these types being registered.
const TypeRegistration kIServiceProvider{RegisterType<IServiceProvider>()};
const TypeRegistration kProjectItem{RegisterType<envdte::ProjectItem>()};
const TypeRegistration kProject{RegisterType<envdte::Project>()};
const TypeRegistration kProperties{RegisterType<envdte::Properties>()};
const TypeRegistration kProperty{RegisterType<envdte::Property>()};
const TypeRegistration kVSProject{RegisterType<vslangproj::VSProject>()};
// The one registration here that names a base, so the link to IEnumerable is recorded along with
// the type.
const TypeRegistration kReferences{RegisterType<vslangproj::References>().Base<IEnumerable>()};
const TypeRegistration kReference{RegisterType<vslangproj::Reference>()};

}  // namespace
}  // namespace brackenmoor::platform
