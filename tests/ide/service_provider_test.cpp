/*
 * Checks the project view that a service provider gives of one target in a CMake build tree,
 * against trees that were configured and built beforehand. The helpers follow the path a client
 * takes: from the provider to the project item, to its containing project, and from there to the
 * properties or, through the project's object, to a walk over the references. Expected names are
 * compared in order, so the tests fix the sequence of modules as well as the set. They also pin
 * which configuration is chosen, which modules are left out and why, and what stays alive once the
 * provider is gone.
 */
#include "brackenmoor/ide/service_provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/ide/project.h"
#include "brackenmoor/platform/ide/project_item.h"
#include "brackenmoor/platform/ide/properties.h"
#include "brackenmoor/platform/ide/property.h"
#include "brackenmoor/platform/ide/reference.h"
#include "brackenmoor/platform/ide/references.h"
#include "brackenmoor/platform/ide/vs_project.h"
#include "ide/scratch_tree.h"

namespace brackenmoor::ide {
namespace {

namespace fs = std::filesystem;
namespace envdte = platform::envdte;
namespace vslangproj = platform::vslangproj;
using platform::ArgumentException;
using platform::ArgumentNullException;
using platform::Box;
using platform::InvalidOperationException;
using platform::ObjectRef;
using platform::Type;
using testing::ElementsAre;

// The three paths come from the build as macros. Changing targets, links or sources in that
// project changes the expected lists below.
const fs::path kSource = IDE_PROJECT_SOURCE_DIR;
// The expectations need this tree to have the single configuration Debug, with capstan not built
// in it.
const fs::path kBuild = IDE_PROJECT_BUILD_DIR;
// This tree has Debug, Release and RelWithDebInfo. Building the project's targets for Debug here
// as well would break the tests of the chosen configuration and of what is left out.
const fs::path kMulti = IDE_PROJECT_MULTI_DIR;

// Each call reads the tree anew and keeps no pointer to it, so in a call such as ForTarget(Tree(),
// ...) the test itself holds no owner of the tree. The lifetime tests at the end depend on that.
std::shared_ptr<const CMakeBuildTree> Tree() {
  return std::make_shared<const CMakeBuildTree>(kBuild);
}

// Throws instead of using ASSERT_NE, because the fatal assertions of GoogleTest work only in
// functions returning void. A null service ends here too, since dynamic_cast of a null pointer
// gives null.
std::shared_ptr<envdte::Project> ProjectOf(const platform::IServiceProvider& provider) {
  const ObjectRef item = provider.GetService(Type::Of<envdte::ProjectItem>());
  const auto* projectItem = dynamic_cast<const envdte::ProjectItem*>(item.get());
  if (projectItem == nullptr)
    throw std::runtime_error("no project item");
  return projectItem->ContainingProject();
}

// Tells a property that is absent from one whose value is null: the first gives the marker text,
// the second a null reference. A test that expects nullptr therefore also shows that the property
// exists.
ObjectRef PropertyValue(const envdte::Project& project, const ObjectRef& index) {
  const std::shared_ptr<envdte::Property> property = project.Properties()->Item(index);
  return property ? property->Value() : ObjectRef(Box(u"<no property>"));
}

std::vector<std::u16string> ReferenceNames(const envdte::Project& project) {
  // Must stay in scope while vsProject is used, which is a plain pointer into this object and owns
  // nothing.
  const ObjectRef object = project.Object();
  const auto* vsProject = dynamic_cast<const vslangproj::VSProject*>(object.get());
  if (vsProject == nullptr)
    throw std::runtime_error("not a VSProject");
  std::vector<std::u16string> names;
  const auto walk = vsProject->References()->GetEnumerator();
  while (walk->MoveNext()) {
    // The cast to a reference throws std::bad_cast if an element is of another type. A reference
    // without a name is listed as <null>, so it shows up in the compared list.
    names.push_back(
        dynamic_cast<const vslangproj::Reference&>(*walk->Current()).Name().value_or(u"<null>"));
  }
  return names;
}

TEST(ServiceProvider, ServesTheTargetAsProjectWithItsPropertiesAndReferences) {
  const ServiceProvider provider = ServiceProvider::ForTarget(Tree(), u"machine");
  EXPECT_EQ(provider.Target().name, u"machine");
  EXPECT_EQ(provider.ItemFile(), kSource / "CMakeLists.txt");
  // A type that is not served gives null, not an exception. The project is reached through its
  // item, and asking for the base type Object does not find the item either.
  EXPECT_EQ(provider.GetService(Type::Of<envdte::Project>()), nullptr);
  EXPECT_EQ(provider.GetService(Type::Of<platform::Object>()), nullptr);

  const std::shared_ptr<envdte::Project> project = ProjectOf(provider);
  ASSERT_NE(project, nullptr);
  const auto text = [&](const ObjectRef& index) {
    return platform::ToString(PropertyValue(*project, index));
  };
  EXPECT_EQ(text(Box(u"AssemblyName")), u"machine");
  EXPECT_EQ(text(Box(u"OutputType")), u"SHARED_LIBRARY");
  EXPECT_EQ(text(Box(u"Configuration")), u"Debug");
  // Names the project has no property of, and indexes that are no names, give no property.
  for (const ObjectRef& index : {Box(u"assemblyname"), Box(u""), Box(7), ObjectRef()}) {
    // Calls Item directly, since PropertyValue would turn the null expected here into its marker
    // text. The first index differs from a real name only in case, so the lookup is
    // case-sensitive.
    EXPECT_EQ(project->Properties()->Item(index), nullptr);
  }

  // The shared libraries it links itself in the linker's order, the outside platform library
  // included (not the static chassis, not springs, which comes through gears), then the plugin
  // and the library it depends on without linking them.
  EXPECT_THAT(ReferenceNames(*project),
              ElementsAre(u"gears", u"levers", u"brackenmoor-platform", u"plugin", u"ratchet"));
}

TEST(ServiceProvider, LetsTheLoaderFindTheModulesByName) {
  const ServiceProvider provider = ServiceProvider::ForTarget(Tree(), u"machine");
  // Making the provider is what this test relies on: nothing here adds the folder itself, yet the
  // loads by bare name below need it.
  EXPECT_THAT(platform::Assembly::SearchDirectories(), testing::Contains(kBuild / "lib"));
  const platform::Assembly* gears = platform::Assembly::Load(u"gears");
  // Both sides are made canonical so that symbolic links in either path do not matter. A missing
  // file makes canonical throw.
  EXPECT_EQ(fs::canonical(gears->Location()), fs::canonical(kBuild / "lib/libgears.so"));
  EXPECT_EQ(platform::Assembly::Load(u"machine")->Name(), u"machine");
}

TEST(ServiceProvider, NamesAModuleWhoseFileNameHasSoInsideByAllButItsLastSo) {
  const auto tree = Tree();
  const ServiceProvider solver = ServiceProvider::ForTarget(tree, u"solver");
  // The assembly name follows the module's file, not the target, which is called solver. For a
  // file such as libplugin.solver.so, cutting at the first .so would leave only plugin.
  EXPECT_EQ(platform::ToString(PropertyValue(*ProjectOf(solver), Box(u"AssemblyName"))),
            u"plugin.solver");
  const ServiceProvider hoist = ServiceProvider::ForTarget(tree, u"hoist");
  EXPECT_THAT(ReferenceNames(*ProjectOf(hoist)),
              ElementsAre(u"brackenmoor-platform", u"plugin.solver"));
}

TEST(ServiceProvider, ServesTheTargetThatHoldsASourceFile) {
  const ServiceProvider provider = ServiceProvider::ForSource(Tree(), kSource / "crane.cpp");
  EXPECT_EQ(provider.Target().name, u"crane");
  // A provider made for a source file has that file as its item, whereas one made for the machine
  // target has CMakeLists.txt.
  EXPECT_EQ(provider.ItemFile(), kSource / "crane.cpp");
  const auto project = ProjectOf(provider);
  EXPECT_EQ(platform::ToString(PropertyValue(*project, Box(u"AssemblyName"))), u"crane");
  EXPECT_THAT(ReferenceNames(*project), ElementsAre(u"levers", u"brackenmoor-common", u"pulley"));

  // A path that only spells the file another way finds it too.
  const ServiceProvider again =
      ServiceProvider::ForSource(Tree(), kSource / "." / "nowhere" / ".." / "crane.cpp");
  EXPECT_EQ(again.Target().name, u"crane");
}

TEST(ServiceProvider, RefusesWhatTheTreeDoesNotHold) {
  const auto tree = Tree();
  EXPECT_THROW(ServiceProvider::ForTarget(tree, u"nothing"), ArgumentException);
  EXPECT_THROW(ServiceProvider::ForTarget(tree, u"machine", u"Release"), ArgumentException);
  // CMakeLists.txt is the item file of a provider made for machine, but it does not lead back to a
  // target as a source file.
  EXPECT_THROW(ServiceProvider::ForSource(tree, kSource / "CMakeLists.txt"), ArgumentException);
  EXPECT_THROW(ServiceProvider::ForTarget(nullptr, u"machine"), ArgumentNullException);
  EXPECT_THROW(ServiceProvider::ForSource(nullptr, kSource / "gears.cpp"), ArgumentNullException);
  // EXPECT_THROW checks only the type, so the call is repeated to look at the parameter name and
  // the message. ADD_FAILURE reports the case in which nothing is thrown.
  try {
    ServiceProvider::ForTarget(tree, u"nothing");
    ADD_FAILURE();
  } catch (const ArgumentException& error) {
    EXPECT_EQ(error.ParamName(), u"targetName");
    // The message lists the targets alphabetically, so a target added to the project must be added
    // here at its place.
    EXPECT_THAT(error.what(),
                testing::HasSubstr("has no target nothing (its targets: capstan, chassis, crane, "
                                   "fault, flare, gears, hoist, jack, levers, machine, plugin, "
                                   "pulley, ratchet, solver, springs, stall, wagon, wheel)."));
  }
  try {
    ServiceProvider::ForTarget(tree, u"machine", u"Release");
    ADD_FAILURE();
  } catch (const ArgumentException& error) {
    EXPECT_EQ(error.ParamName(), u"configuration");
    EXPECT_THAT(error.what(), testing::HasSubstr("has no configuration Release (its "
                                                 "configurations: Debug)."));
  }
}

// Keeps the order of the modules. Unlike ReferenceNames, the result can include the target's own
// module, which comes first.
std::vector<std::u16string> ModuleNames(const std::vector<ProjectModule>& modules) {
  std::vector<std::u16string> names;
  for (const ProjectModule& module : modules)
    names.push_back(module.name);
  return names;
}

TEST(ServiceProvider, ChoosesTheConfigurationInWhichTheTargetIsBuilt) {
  const auto multi = std::make_shared<const CMakeBuildTree>(kMulti);
  // Only Release is built: it is chosen, for a target and for a source file.
  const ServiceProvider machine = ServiceProvider::ForTarget(multi, u"machine");
  EXPECT_EQ(machine.Configuration().name, u"Release");
  EXPECT_EQ(platform::ToString(PropertyValue(*ProjectOf(machine), Box(u"Configuration"))),
            u"Release");
  EXPECT_THAT(
      ModuleNames(machine.Modules()),
      ElementsAre(u"machine", u"gears", u"levers", u"brackenmoor-platform", u"plugin", u"ratchet"));
  EXPECT_TRUE(machine.LeftOut().empty());
  // Index 1 is the first reference, because index 0 is the target's own module.
  EXPECT_EQ(machine.Modules()[1].file, kMulti / "lib/Release/libgears.so");
  EXPECT_EQ(ServiceProvider::ForSource(multi, kSource / "crane.cpp").Configuration().name,
            u"Release");

  // Named, it is taken whether built or not; what is not built is left out, with its file.
  const ServiceProvider debug = ServiceProvider::ForTarget(multi, u"machine", u"Debug");
  EXPECT_EQ(debug.Configuration().name, u"Debug");
  EXPECT_THAT(ModuleNames(debug.Modules()), ElementsAre(u"brackenmoor-platform"));
  // Of the six modules listed for Release, only brackenmoor-platform is still found, which leaves
  // five: machine, gears, levers, plugin and ratchet, in that order.
  ASSERT_EQ(debug.LeftOut().size(), 5u);
  EXPECT_EQ(debug.LeftOut()[0].module.name, u"machine");
  EXPECT_TRUE(debug.LeftOut()[0].module.isTarget);
  EXPECT_EQ(debug.LeftOut()[0].module.file, kMulti / "lib/Debug/libmachine.so");
  EXPECT_EQ(debug.LeftOut()[0].reason, LeftOutReason::Missing);
  EXPECT_EQ(debug.LeftOut()[4].module.file, kMulti / "lib/Debug/libratchet.so");
  // With its own module left out, the project keeps the AssemblyName property but gives it a null
  // value.
  EXPECT_EQ(PropertyValue(*ProjectOf(debug), Box(u"AssemblyName")), nullptr);
  EXPECT_THAT(ReferenceNames(*ProjectOf(debug)), ElementsAre(u"brackenmoor-platform"));

  // Built in none: refused, naming the configurations.
  try {
    ServiceProvider::ForTarget(multi, u"capstan");
    ADD_FAILURE();
  } catch (const ArgumentException& error) {
    // The error names the configuration parameter although the caller passed none, since the
    // target itself does exist.
    EXPECT_EQ(error.ParamName(), u"configuration");
    EXPECT_THAT(error.what(), testing::HasSubstr("is built in none of its configurations (Debug, "
                                                 "Release, RelWithDebInfo)"));
  }
  // A single-configuration tree gives its one configuration, built or not.
  const ServiceProvider capstan = ServiceProvider::ForTarget(Tree(), u"capstan");
  EXPECT_EQ(capstan.Configuration().name, u"Debug");
  ASSERT_EQ(capstan.LeftOut().size(), 1u);
  EXPECT_EQ(capstan.LeftOut()[0].module.file, kBuild / "lib/libcapstan.so");
}

TEST(ServiceProvider, LeavesOutTheModulesThatAreMissingOrExcluded) {
  const ScratchTree scratch(kBuild);
  // Done on a private copy because other tests expect pulley among crane's references in kBuild,
  // and before the provider is made so that it finds the file gone.
  fs::remove(scratch.Tree() / "pulley/libpulley.so");
  const auto tree = std::make_shared<const CMakeBuildTree>(scratch.Tree());
  const ServiceProvider crane = ServiceProvider::ForTarget(tree, u"crane");
  EXPECT_THAT(ReferenceNames(*ProjectOf(crane)), ElementsAre(u"levers", u"brackenmoor-common"));
  ASSERT_EQ(crane.LeftOut().size(), 1u);
  EXPECT_EQ(crane.LeftOut()[0].module.name, u"pulley");
  // The path lies under the copy, not under kBuild: modules are looked for in the tree that was
  // opened.
  EXPECT_EQ(crane.LeftOut()[0].module.file, scratch.Tree() / "pulley/libpulley.so");
  EXPECT_FALSE(crane.LeftOut()[0].module.isTarget);
  EXPECT_EQ(crane.LeftOut()[0].reason, LeftOutReason::Missing);

  // The names to exclude may include the target itself.
  const ServiceProvider without = crane.Without({u"levers", u"crane"});
  EXPECT_EQ(PropertyValue(*ProjectOf(without), Box(u"AssemblyName")), nullptr);
  EXPECT_THAT(ReferenceNames(*ProjectOf(without)), ElementsAre(u"brackenmoor-common"));
  EXPECT_THAT(ModuleNames(without.Modules()), ElementsAre(u"brackenmoor-common"));
  // Two excluded modules join pulley, which was already missing. They stand in module order, crane
  // before levers, not in the order passed to Without.
  ASSERT_EQ(without.LeftOut().size(), 3u);
  EXPECT_EQ(without.LeftOut()[0].module.name, u"crane");
  EXPECT_EQ(without.LeftOut()[0].reason, LeftOutReason::Excluded);
  EXPECT_EQ(without.LeftOut()[1].module.name, u"levers");
  EXPECT_EQ(without.LeftOut()[2].reason, LeftOutReason::Missing);
  // The provider it was made from is as it was.
  EXPECT_THAT(ReferenceNames(*ProjectOf(crane)), ElementsAre(u"levers", u"brackenmoor-common"));
}

TEST(ServiceProvider, RefersThroughLinkInterfacesWhenAsked) {
  const auto tree = Tree();
  EXPECT_THAT(ReferenceNames(*ProjectOf(ServiceProvider::ForTarget(tree, u"wagon"))),
              ElementsAre(u"wheel", u"crane"));
  const ServiceProvider wagon =
      ServiceProvider::ForTarget(tree, u"wagon", std::nullopt, ReferenceScope::WithLinkInterfaces);
  // The wider scope adds three modules but is not everything reachable: crane's own levers and
  // pulley stay out.
  EXPECT_THAT(ReferenceNames(*ProjectOf(wagon)),
              ElementsAre(u"wheel", u"crane", u"gears", u"springs", u"brackenmoor-platform"));
  // The link step's order, then the modules it depends on without linking them.
  EXPECT_THAT(
      ReferenceNames(*ProjectOf(ServiceProvider::ForTarget(tree, u"machine", std::nullopt,
                                                           ReferenceScope::WithLinkInterfaces))),
      ElementsAre(u"gears", u"levers", u"springs", u"brackenmoor-platform", u"plugin", u"ratchet"));
}

TEST(ServiceProvider, AWalkOutlivesTheProviderTheTreeAndItsCollection) {
  // Declared outside the block so that it is all that remains when the provider, the project and
  // the object go out of scope.
  std::unique_ptr<platform::IEnumerator> walk;
  {
    const ServiceProvider provider = ServiceProvider::ForTarget(Tree(), u"crane");
    const ObjectRef object = ProjectOf(provider)->Object();
    walk = dynamic_cast<const vslangproj::VSProject&>(*object).References()->GetEnumerator();
  }
  EXPECT_THROW(walk->Current(), InvalidOperationException);  // before the first
  std::vector<std::u16string> names;
  while (walk->MoveNext()) {
    names.push_back(*dynamic_cast<const vslangproj::Reference&>(*walk->Current()).Name());
  }
  EXPECT_THAT(names, ElementsAre(u"levers", u"brackenmoor-common", u"pulley"));
  EXPECT_THROW(walk->Current(), InvalidOperationException);  // after the last
  // Moving again past the end stays false instead of throwing or starting over.
  EXPECT_FALSE(walk->MoveNext());
}

TEST(ServiceProvider, TheProjectItemKeepsTheTreeAlive) {
  ObjectRef item;
  {
    const ServiceProvider provider = ServiceProvider::ForTarget(Tree(), u"gears");
    // The item is the only thing kept from the block, so the project, its properties and its
    // references must all be reachable through it.
    item = provider.GetService(Type::Of<envdte::ProjectItem>());
  }
  const auto project = dynamic_cast<const envdte::ProjectItem&>(*item).ContainingProject();
  EXPECT_EQ(platform::ToString(PropertyValue(*project, Box(u"AssemblyName"))), u"gears");
  EXPECT_THAT(ReferenceNames(*project), ElementsAre(u"springs", u"brackenmoor-platform"));
}

}  // namespace
}  // namespace brackenmoor::ide
