// DesignTimeUtilities through the host, on the fixture project that CTest configured and built.
// Only one test here makes a provider for crane, and over a copy of the tree: the copy's folders
// are the only ones that lead to its plugin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brackenmoor/common/design_time_utilities.h"
#include "brackenmoor/ide/cmake_build_tree.h"
#include "brackenmoor/ide/service_provider.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/globalization/culture_info.h"
#include "ide/scratch_tree.h"

namespace brackenmoor::ide {
namespace {

namespace fs = std::filesystem;
using common::DesignTimeUtilities;
using platform::CultureInfo;
using testing::ElementsAre;

// Runs DesignTimeUtilities against the output of a real CMake build: a test wraps the build tree
// in a ServiceProvider, for a target name or for a source file, then checks which assemblies or
// type names come back and in what order. The fixture pins the culture before a test and resets it
// afterwards, because type names are sorted under the current culture. The expected lists follow
// what the small modules of the fixture project register and link, so a change to those modules
// changes the lists here too.
const fs::path kSource = IDE_PROJECT_SOURCE_DIR;
// Tests read this tree in place and must not change it; the one that deletes a module does so in a
// ScratchTree copy.
const fs::path kBuild = IDE_PROJECT_BUILD_DIR;

// Keeps order and duplicates, so that ElementsAre can check both: for machine,
// brackenmoor-platform is expected twice.
std::vector<std::u16string> Names(const std::vector<const platform::Assembly*>& assemblies) {
  std::vector<std::u16string> names;
  for (const platform::Assembly* assembly : assemblies)
    names.push_back(assembly->Name());
  return names;
}

// The names that do not belong to the platform layer.
std::vector<std::u16string> ProjectNames(const std::vector<std::u16string>& names) {
  std::vector<std::u16string> project;
  for (const std::u16string& name : names) {
    // The prefix ends in "::", so this goes by namespace. The kept names stay in their sorted
    // order.
    if (!name.starts_with(u"brackenmoor::"))
      project.push_back(name);
  }
  return project;
}

// The current culture outlives a test, so it is set and reset around each one.
class DesignTimeThroughTheHost : public testing::Test {
 protected:
  void SetUp() override { CultureInfo::SetCurrentCulture(CultureInfo::InvariantCulture()); }
  // Also runs when a fatal assertion ends the test body, so the Danish culture set below does not
  // reach the next test.
  void TearDown() override { CultureInfo::ResetCurrentCulture(); }

  // GoogleTest makes a new fixture object for each test, so each one reads the tree anew.
  const std::shared_ptr<const CMakeBuildTree> _tree = std::make_shared<CMakeBuildTree>(kBuild);
};

TEST_F(DesignTimeThroughTheHost, ListsTheModulesInReferenceOrderAfterTheCoreLibrary) {
  const ServiceProvider provider = ServiceProvider::ForTarget(_tree, u"machine");
  const auto assemblies = DesignTimeUtilities::GetReferencedAssemblies(&provider);
  // The platform stands in front as the core library and again at its place among the libraries
  // that machine links.
  EXPECT_THAT(Names(assemblies),
              ElementsAre(u"brackenmoor-platform", u"machine", u"gears", u"levers",
                          u"brackenmoor-platform", u"plugin", u"ratchet"));
  // Compares addresses: the first entry must be the very Assembly object that holds the type
  // Object, not another one of the same name.
  EXPECT_EQ(assemblies.front(), &platform::Type::Of<platform::Object>().Assembly());
  // Index 2 is gears in the list above. Both sides are made canonical, so symbolic links in either
  // path do not matter.
  EXPECT_EQ(fs::canonical(assemblies[2]->Location()), fs::canonical(kBuild / "lib/libgears.so"));
}

TEST_F(DesignTimeThroughTheHost, ListsThePublicTopLevelTypesSortedUnderTheCurrentCulture) {
  // Not springs (machine links it only through gears), not the nested gears::Gear::Tooth, not
  // the non-public gears::Lubricant; the platform's types come first.
  const ServiceProvider provider = ServiceProvider::ForSource(_tree, kSource / "machine.cpp");
  // The provider was made from a source file here, and the answer is that of the target machine,
  // which machine.cpp belongs to.
  const std::vector<std::u16string> names = DesignTimeUtilities::GetReferencedTypeNames(&provider);
  EXPECT_THAT(ProjectNames(names),
              ElementsAre(u"gears::Gear", u"levers::Aarhus", u"levers::Fulcrum", u"levers::Lever",
                          u"machine::Machine", u"plugin::Plugin", u"ratchet::Ratchet"));
  EXPECT_TRUE(names.front().starts_with(u"brackenmoor::platform::"));
  std::vector<std::u16string> typeNames;
  for (const platform::Type* type : DesignTimeUtilities::GetReferencedTypes(&provider)) {
    typeNames.push_back(type->FullName());
  }
  // The two calls must agree element by element, in order as well as in content.
  EXPECT_EQ(typeNames, names);

  // Danish sorts "aa" after "z".
  CultureInfo::SetCurrentCulture(CultureInfo(u"da_DK"));
  // The provider is the same as before, so the sort has to follow the culture at the time of the
  // call. Aarhus moves from before Fulcrum to after Lever, within its namespace.
  EXPECT_THAT(ProjectNames(DesignTimeUtilities::GetReferencedTypeNames(&provider)),
              ElementsAre(u"gears::Gear", u"levers::Fulcrum", u"levers::Lever", u"levers::Aarhus",
                          u"machine::Machine", u"plugin::Plugin", u"ratchet::Ratchet"));
}

TEST_F(DesignTimeThroughTheHost, FindsAModuleWhoseFileNameHasSoInside) {
  const ServiceProvider provider = ServiceProvider::ForTarget(_tree, u"hoist");
  const auto assemblies = DesignTimeUtilities::GetReferencedAssemblies(&provider);
  // Cutting libplugin.solver.so at its first ".so" would give "plugin", which is the name of
  // another module of the project.
  EXPECT_THAT(Names(assemblies), ElementsAre(u"brackenmoor-platform", u"hoist",
                                             u"brackenmoor-platform", u"plugin.solver"));
  // Stops the test here if the list is shorter, since the next check reads index 3.
  ASSERT_EQ(assemblies.size(), 4u);
  EXPECT_EQ(fs::canonical(assemblies[3]->Location()),
            fs::canonical(kBuild / "lib/libplugin.solver.so"));
  // Type names come from the registered classes, not from the file: the module plugin.solver
  // yields solver::Solver.
  EXPECT_THAT(ProjectNames(DesignTimeUtilities::GetReferencedTypeNames(&provider)),
              ElementsAre(u"hoist::Hoist", u"solver::Solver"));
}

TEST_F(DesignTimeThroughTheHost, LeavesOutAModuleDeletedAfterTheBuild) {
  const ScratchTree scratch(kBuild);
  fs::remove(scratch.Tree() / "pulley/libpulley.so");
  // The tree object is made on the copy, after the deletion, instead of using _tree.
  const ServiceProvider provider =
      ServiceProvider::ForTarget(std::make_shared<const CMakeBuildTree>(scratch.Tree()), u"crane");
  // The missing pulley is skipped without an error, and the others keep their order.
  EXPECT_THAT(Names(DesignTimeUtilities::GetReferencedAssemblies(&provider)),
              ElementsAre(u"brackenmoor-platform", u"crane", u"levers", u"brackenmoor-common"));
}

}  // namespace
}  // namespace brackenmoor::ide
