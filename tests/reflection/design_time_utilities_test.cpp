// DesignTimeUtilities against a recording fake IDE: the steps of the discovery in their order,
// where each kind of answer or failure ends it, and the sorted type listings, with real modules
// loaded by name.
#include "brackenmoor/common/design_time_utilities.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/globalization/culture_info.h"
#include "designed.h"
#include "reflection/detail/type_full_name_comparer.h"
#include "support/fake_ide.h"
#include "support/icu_order.h"
#include "support/module_bytes.h"
#include "undescribable.h"
#include "widgets.h"

namespace {

using namespace brackenmoor::platform;
using brackenmoor::common::DesignTimeUtilities;
using brackenmoor::testing::FakeIde;
using Calls = std::vector<std::string>;
using brackenmoor::testing::Names;
using brackenmoor::testing::Show;
using brackenmoor::testing::SortedByIcu;
using Comparer = brackenmoor::common::detail::DesignTimeUtilitiesAccess::TypeFullNameComparer;

const Assembly& Core() {
  return Type::Of<String>().Assembly();
}

constexpr const char16_t* kCore = u"brackenmoor-platform";
constexpr const char16_t* kDesigned = u"brackenmoor-test-designed";
constexpr const char16_t* kWidgets = u"brackenmoor-test-widgets";
constexpr const char16_t* kUndescribable = u"brackenmoor-test-undescribable";

Names NamesOf(const std::vector<const Assembly*>& assemblies) {
  Names names;
  for (const Assembly* assembly : assemblies)
    names.push_back(assembly->Name());
  return names;
}

Names FullNamesOf(const std::vector<const Type*>& types) {
  Names names;
  for (const Type* type : types)
    names.push_back(type->FullName());
  return names;
}

// The public top-level types of `assembly`, by full name.
Names PublicTypeNamesOf(const Assembly& assembly) {
  Names names;
  for (const Type* type : assembly.GetTypes()) {
    if (type->IsPublic())
      names.push_back(type->FullName());
  }
  return names;
}

// Every test runs under the German collation unless it chooses another, with the test modules'
// folder searched, as a host adds its own.
class DesignTimeUtilitiesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The test links the modules; their addresses keep the links in place.
    ASSERT_NE(designed::ModuleAddress(), nullptr);
    ASSERT_NE(widgets::ModuleAddress(), nullptr);
    ASSERT_NE(undescribable::ModuleAddress(), nullptr);
    Assembly::AddSearchDirectory(TEST_MODULE_DIRECTORY);
  }
  void SetUp() override { CultureInfo::SetCurrentCulture(CultureInfo(u"de_DE.UTF-8")); }
  void TearDown() override { CultureInfo::ResetCurrentCulture(); }

  // A project whose assembly property names the designed module, and which refers to the
  // widgets, to a module that does not exist and to the core library.
  static void Standard(FakeIde& ide) {
    ide.SetProperty(u"AssemblyName", Box(kDesigned));
    ide.AddReference(kWidgets);
    ide.AddReference(u"no-such-module");
    ide.AddReference(kCore);
  }
};

const Calls kUpToReferences{
    "GetService brackenmoor::platform::envdte::ProjectItem",
    "ProjectItem.ContainingProject",
    "Project.Object",
    "Project.Properties",
    "Properties.Item AssemblyName",
    "Property.Value",
    "VSProject.References",
};

Calls UpTo(const std::string& last) {
  Calls calls;
  for (const auto& call : kUpToReferences) {
    calls.push_back(call);
    if (call == last)
      return calls;
  }
  ADD_FAILURE() << last << " is not a step before the references";
  return calls;
}

Calls Join(Calls calls, const Calls& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}

const Calls kWalk{
    "References.GetEnumerator",
    "MoveNext 0",
    "Current 0",
    "Reference.Name brackenmoor-test-widgets",
    "MoveNext 1",
    "Current 1",
    "Reference.Name no-such-module",
    "MoveNext 2",
    "Current 2",
    "Reference.Name brackenmoor-platform",
    "MoveNext 3",
    "Enumerator released",
};

TEST_F(DesignTimeUtilitiesTest, TheWholeDiscoveryTakesItsStepsInOrder) {
  FakeIde ide;
  Standard(ide);
  const auto assemblies = DesignTimeUtilities::GetReferencedAssemblies(ide.Provider());
  EXPECT_EQ(NamesOf(assemblies), (Names{kCore, kDesigned, kWidgets, kCore}));
  EXPECT_EQ(ide.log->calls, Join(kUpToReferences, kWalk));
  // One handle per module: the core library both times, the modules as their code knows them.
  ASSERT_EQ(assemblies.size(), 4u);
  EXPECT_EQ(assemblies[0], &Core());
  EXPECT_EQ(assemblies[1], Assembly::Of(designed::ModuleAddress()));
  EXPECT_EQ(assemblies[2], Assembly::Of(widgets::ModuleAddress()));
  EXPECT_EQ(assemblies[3], &Core());
}

TEST_F(DesignTimeUtilitiesTest, EachAnswerAndEachFailureEndsTheDiscoveryWhereItShould) {
  const struct {
    const char* what;
    std::function<void(FakeIde&)> change;
    Names expected;
    Calls calls;
  } cases[] = {
      {"no project item offered",
       [](FakeIde& ide) { ide.provider->projectItem = nullptr; },
       {kCore},
       UpTo("GetService brackenmoor::platform::envdte::ProjectItem")},
      {"an answer that is not a project item",
       [](FakeIde& ide) { ide.provider->projectItem = ide.project; },
       {kCore},
       UpTo("GetService brackenmoor::platform::envdte::ProjectItem")},
      {"a text as the answer",
       [](FakeIde& ide) { ide.provider->projectItem = Box(u"ProjectItem"); },
       {kCore},
       UpTo("GetService brackenmoor::platform::envdte::ProjectItem")},
      {"an item without a project",
       [](FakeIde& ide) { ide.item->project = nullptr; },
       {kCore},
       UpTo("ProjectItem.ContainingProject")},
      {"a project object of another kind, whose assembly property would load",
       [](FakeIde& ide) { ide.project->object = Box(kWidgets); },
       {kCore},
       UpTo("Project.Object")},
      {"a null project object: the property is read, the references are not",
       [](FakeIde& ide) { ide.project->object = nullptr; },
       {kCore, kDesigned},
       UpTo("Property.Value")},
      {"no property collection",
       [](FakeIde& ide) { ide.project->properties = nullptr; },
       {kCore},
       UpTo("Project.Properties")},
      {"a property lookup that fails",
       [](FakeIde& ide) { ide.log->failOn = "Properties.Item AssemblyName"; },
       {kCore},
       UpTo("Properties.Item AssemblyName")},
      {"no assembly property",
       [](FakeIde& ide) { ide.properties->byName.clear(); },
       {kCore, kWidgets, kCore},
       Join({"GetService brackenmoor::platform::envdte::ProjectItem",
             "ProjectItem.ContainingProject", "Project.Object", "Project.Properties",
             "Properties.Item AssemblyName", "VSProject.References"},
            kWalk)},
      {"only another property",
       [](FakeIde& ide) { ide.properties->byName[0].first = u"OutputName"; },
       {kCore, kWidgets, kCore},
       Join({"GetService brackenmoor::platform::envdte::ProjectItem",
             "ProjectItem.ContainingProject", "Project.Object", "Project.Properties",
             "Properties.Item AssemblyName", "VSProject.References"},
            kWalk)},
      {"a value that is not a text",
       [](FakeIde& ide) { ide.properties->byName[0].second = ide.MakeProperty(Box(42)); },
       {kCore, kWidgets, kCore},
       Join(kUpToReferences, kWalk)},
      {"a null value",
       [](FakeIde& ide) { ide.properties->byName[0].second = ide.MakeProperty(nullptr); },
       {kCore, kWidgets, kCore},
       Join(kUpToReferences, kWalk)},
      {"a value that names no module",
       [](FakeIde& ide) {
         ide.properties->byName[0].second = ide.MakeProperty(Box(u"no-such-module"));
       },
       {kCore, kWidgets, kCore},
       Join(kUpToReferences, kWalk)},
      {"a value that is a path",
       [](FakeIde& ide) {
         ide.properties->byName[0].second =
             ide.MakeProperty(Box(u"../lib/libbrackenmoor-test-designed.so"));
       },
       {kCore, kWidgets, kCore},
       Join(kUpToReferences, kWalk)},
      {"a value that fails",
       [](FakeIde& ide) { ide.log->failOn = "Property.Value"; },
       {kCore},
       UpTo("Property.Value")},
      {"no reference collection",
       [](FakeIde& ide) { ide.vsProject->references = nullptr; },
       {kCore, kDesigned},
       kUpToReferences},
      {"a reference collection that fails",
       [](FakeIde& ide) { ide.log->failOn = "VSProject.References"; },
       {kCore, kDesigned},
       kUpToReferences},
      {"an enumerator that cannot be made",
       [](FakeIde& ide) { ide.log->failOn = "References.GetEnumerator"; },
       {kCore, kDesigned},
       Join(kUpToReferences, {"References.GetEnumerator"})},
      {"a walk that fails half-way: the references before it stay",
       [](FakeIde& ide) { ide.log->failOn = "MoveNext 2"; },
       {kCore, kDesigned, kWidgets},
       Join(kUpToReferences,
            {"References.GetEnumerator", "MoveNext 0", "Current 0",
             "Reference.Name brackenmoor-test-widgets", "MoveNext 1", "Current 1",
             "Reference.Name no-such-module", "MoveNext 2", "Enumerator released"})},
      {"a current reference that fails",
       [](FakeIde& ide) { ide.log->failOn = "Current 1"; },
       {kCore, kDesigned, kWidgets},
       Join(kUpToReferences, {"References.GetEnumerator", "MoveNext 0", "Current 0",
                              "Reference.Name brackenmoor-test-widgets", "MoveNext 1", "Current 1",
                              "Enumerator released"})},
      {"a reference name that fails",
       [](FakeIde& ide) { ide.log->failOn = "Reference.Name no-such-module"; },
       {kCore, kDesigned, kWidgets},
       Join(kUpToReferences, {"References.GetEnumerator", "MoveNext 0", "Current 0",
                              "Reference.Name brackenmoor-test-widgets", "MoveNext 1", "Current 1",
                              "Reference.Name no-such-module", "Enumerator released"})},
      {"an entry that is not a reference",
       [](FakeIde& ide) {
         ide.references->items.insert(ide.references->items.begin() + 1, Box(kDesigned));
       },
       {kCore, kDesigned, kWidgets},
       Join(kUpToReferences, {"References.GetEnumerator", "MoveNext 0", "Current 0",
                              "Reference.Name brackenmoor-test-widgets", "MoveNext 1", "Current 1",
                              "Enumerator released"})},
      {"a reference without a name, and one naming the project's assembly",
       [](FakeIde& ide) {
         ide.references->items.clear();
         ide.AddReference(std::nullopt);
         ide.AddReference(kDesigned);
       },
       {kCore, kDesigned, kDesigned},
       Join(kUpToReferences,
            {"References.GetEnumerator", "MoveNext 0", "Current 0", "Reference.Name null",
             "MoveNext 1", "Current 1", "Reference.Name brackenmoor-test-designed", "MoveNext 2",
             "Enumerator released"})},
      {"a failure that is no std::exception",
       [](FakeIde& ide) {
         ide.log->onCall = [](const std::string& call) {
           if (call == "Project.Properties")
             throw 42;
         };
       },
       {kCore},
       UpTo("Project.Properties")},
  };
  for (const auto& c : cases) {
    FakeIde ide;
    Standard(ide);
    c.change(ide);
    EXPECT_EQ(NamesOf(DesignTimeUtilities::GetReferencedAssemblies(ide.Provider())), c.expected)
        << c.what;
    EXPECT_EQ(ide.log->calls, c.calls) << c.what;
  }
  for (const std::string step :
       {"GetService brackenmoor::platform::envdte::ProjectItem", "ProjectItem.ContainingProject",
        "Project.Object", "Project.Properties"}) {
    FakeIde ide;
    Standard(ide);
    ide.log->failOn = step;
    EXPECT_EQ(NamesOf(DesignTimeUtilities::GetReferencedAssemblies(ide.Provider())), Names{kCore})
        << step;
    EXPECT_EQ(ide.log->calls, UpTo(step)) << step;
  }
}

TEST_F(DesignTimeUtilitiesTest, ANullProviderGivesTheCoreLibraryAndItsPublicTypesSorted) {
  EXPECT_EQ(DesignTimeUtilities::GetReferencedAssemblies(nullptr),
            std::vector<const Assembly*>{&Core()});
  const Names expected = SortedByIcu("de_DE", PublicTypeNamesOf(Core()));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(FullNamesOf(DesignTimeUtilities::GetReferencedTypes(nullptr)), expected);
  EXPECT_EQ(DesignTimeUtilities::GetReferencedTypeNames(nullptr), expected);
  // The IDE's own interfaces are among them.
  EXPECT_NE(std::find(expected.begin(), expected.end(), u"brackenmoor::platform::envdte::Project"),
            expected.end());
}

TEST_F(DesignTimeUtilitiesTest, TypesOfAnAssemblyListedTwiceComeTwiceSideBySide) {
  FakeIde ide;
  ide.SetProperty(u"AssemblyName", Box(kDesigned));
  ide.AddReference(kWidgets);
  ide.AddReference(kDesigned);
  ide.AddReference(kCore);
  const std::vector<const Type*> types = DesignTimeUtilities::GetReferencedTypes(ide.Provider());
  const Names names = DesignTimeUtilities::GetReferencedTypeNames(ide.Provider());
  EXPECT_EQ(FullNamesOf(types), names);

  Names all;
  for (const Assembly* assembly :
       {&Core(), Assembly::Of(designed::ModuleAddress()), Assembly::Of(widgets::ModuleAddress()),
        Assembly::Of(designed::ModuleAddress()), &Core()}) {
    const Names more = PublicTypeNamesOf(*assembly);
    all.insert(all.end(), more.begin(), more.end());
  }
  EXPECT_EQ(names, SortedByIcu("de_DE", all)) << Show(names);

  // The designed module's public top-level types, twice each; nested and non-public ones never.
  Names designedNames;
  std::copy_if(names.begin(), names.end(), std::back_inserter(designedNames),
               [](const std::u16string& name) { return name.starts_with(u"designed::"); });
  EXPECT_EQ(designedNames,
            (Names{u"designed::apple", u"designed::apple", u"designed::Apple", u"designed::Apple",
                   u"designed::\u00c4pple", u"designed::\u00c4pple", u"designed::Form",
                   u"designed::Form", u"designed::zebra", u"designed::zebra"}));
  for (const char16_t* left : {u"widgets::Widget::Part", u"widgets::Internal",
                               u"designed::Form::Layout", u"designed::Hidden"}) {
    EXPECT_EQ(std::count(names.begin(), names.end(), left), 0) << ToUtf8(left);
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), u"widgets::Widget"), 1);
  // The same type twice, from the two listings of its assembly; the core library's too.
  for (const Type* type : {&Type::Of<designed::Form>(), &Type::Of<Object>(), &Type::Of<String>()}) {
    const auto found = std::find(types.begin(), types.end(), type);
    ASSERT_NE(found, types.end()) << ToUtf8(type->FullName());
    EXPECT_EQ(found[1], type) << ToUtf8(type->FullName());
    EXPECT_EQ(std::count(types.begin(), types.end(), type), 2) << ToUtf8(type->FullName());
  }
}

TEST_F(DesignTimeUtilitiesTest, TheSortFollowsTheCurrentCultureAsIcuOrders) {
  FakeIde ide;
  ide.SetProperty(u"AssemblyName", Box(kDesigned));
  ide.AddReference(kWidgets);
  const struct {
    const char16_t* culture;
    const char* icuLocale;
    Names designedOrder;
  } cases[] = {
      // In German a-umlaut sorts with a; in Swedish it is a letter after z; in Danish it is too,
      // and capitals go before small letters where only case differs.
      {u"de_DE.UTF-8",
       "de_DE",
       {u"designed::apple", u"designed::Apple", u"designed::\u00c4pple", u"designed::Form",
        u"designed::zebra"}},
      {u"sv_SE.UTF-8",
       "sv_SE",
       {u"designed::apple", u"designed::Apple", u"designed::Form", u"designed::zebra",
        u"designed::\u00c4pple"}},
      {u"da_DK",
       "da_DK",
       {u"designed::Apple", u"designed::apple", u"designed::Form", u"designed::zebra",
        u"designed::\u00c4pple"}},
  };
  for (const auto& c : cases) {
    CultureInfo::SetCurrentCulture(CultureInfo(c.culture));
    const Names names = DesignTimeUtilities::GetReferencedTypeNames(ide.Provider());
    const std::vector<const Type*> types = DesignTimeUtilities::GetReferencedTypes(ide.Provider());
    EXPECT_EQ(names, SortedByIcu(c.icuLocale, names)) << ToUtf8(c.culture);
    EXPECT_EQ(FullNamesOf(types), names) << ToUtf8(c.culture);
    Names designedNames;
    std::copy_if(names.begin(), names.end(), std::back_inserter(designedNames),
                 [](const std::u16string& name) { return name.starts_with(u"designed::"); });
    EXPECT_EQ(designedNames, c.designedOrder) << ToUtf8(c.culture) << ": " << Show(designedNames);
    // The comparer of the types' sort agrees with every neighbour pair of it.
    const Comparer comparer;
    for (std::size_t i = 1; i < types.size(); ++i)
      EXPECT_LE(comparer.Compare(*types[i - 1], *types[i]), 0) << ToUtf8(c.culture) << " " << i;
  }
}

TEST_F(DesignTimeUtilitiesTest, TheComparerOrdersByFullNameUnderTheCurrentCulture) {
  const Comparer comparer;
  const Type& apple = Type::Of<designed::Apple>();
  const Type& appleCap = Type::Of<designed::AppleCap>();
  const Type& umlaut = Type::Of<designed::Umlaut>();
  const Type& zebra = Type::Of<designed::Zebra>();
  EXPECT_EQ(comparer.Compare(apple, apple), 0);
  EXPECT_LT(comparer.Compare(apple, appleCap), 0);
  EXPECT_GT(comparer.Compare(appleCap, apple), 0);
  EXPECT_LT(comparer.Compare(umlaut, zebra), 0);
  CultureInfo::SetCurrentCulture(CultureInfo(u"sv_SE"));
  EXPECT_GT(comparer.Compare(umlaut, zebra), 0);
}

TEST_F(DesignTimeUtilitiesTest, TypesThatCannotBeDescribedRaiseFromTheListingsOnly) {
  FakeIde ide;
  ide.AddReference(kUndescribable);
  EXPECT_EQ(NamesOf(DesignTimeUtilities::GetReferencedAssemblies(ide.Provider())),
            (Names{kCore, kUndescribable}));
  EXPECT_THROW(DesignTimeUtilities::GetReferencedTypes(ide.Provider()),
               ReflectionTypeLoadException);
  EXPECT_THROW(DesignTimeUtilities::GetReferencedTypeNames(ide.Provider()),
               ReflectionTypeLoadException);
}

TEST_F(DesignTimeUtilitiesTest, EveryCallDiscoversAgainAndGivesListsOfItsOwn) {
  FakeIde ide;
  Standard(ide);
  auto first = DesignTimeUtilities::GetReferencedAssemblies(ide.Provider());
  const auto second = DesignTimeUtilities::GetReferencedAssemblies(ide.Provider());
  EXPECT_EQ(ide.log->calls, Join(Join(kUpToReferences, kWalk), Join(kUpToReferences, kWalk)));
  first.clear();
  EXPECT_EQ(NamesOf(second), (Names{kCore, kDesigned, kWidgets, kCore}));

  auto types = DesignTimeUtilities::GetReferencedTypes(ide.Provider());
  const auto moreTypes = DesignTimeUtilities::GetReferencedTypes(ide.Provider());
  auto names = DesignTimeUtilities::GetReferencedTypeNames(ide.Provider());
  const auto moreNames = DesignTimeUtilities::GetReferencedTypeNames(ide.Provider());
  EXPECT_EQ(std::count(ide.log->calls.begin(), ide.log->calls.end(),
                       "GetService brackenmoor::platform::envdte::ProjectItem"),
            6);
  ASSERT_EQ(types, moreTypes);
  ASSERT_EQ(names, moreNames);
  types.pop_back();
  names.front() = u"changed";
  EXPECT_NE(types.size(), moreTypes.size());
  EXPECT_NE(names.front(), moreNames.front());

  // What the IDE says now counts, not what it said before.
  ide.references->items.clear();
  EXPECT_EQ(NamesOf(DesignTimeUtilities::GetReferencedAssemblies(ide.Provider())),
            (Names{kCore, kDesigned}));
}

TEST_F(DesignTimeUtilitiesTest, TheHostMayDropItsObjectsWhileTheyAreBeingAsked) {
  // Every owner but the discovery's own goes away in the middle of the walk, and of the
  // property read; the discovery keeps what it is still using alive (ASan sees any slip).
  FakeIde ide;
  Standard(ide);
  ide.log->onCall = [&ide](const std::string& call) {
    if (call == "Property.Value") {
      ide.project->properties.reset();
      ide.properties.reset();
    }
    if (call == "Reference.Name brackenmoor-test-widgets") {
      ide.references->items.clear();
      ide.vsProject->references.reset();
      ide.references.reset();
      ide.project->object.reset();
      ide.vsProject.reset();
      ide.item->project.reset();
      ide.project.reset();
      ide.provider->projectItem.reset();
      ide.item.reset();
    }
  };
  EXPECT_EQ(NamesOf(DesignTimeUtilities::GetReferencedAssemblies(ide.Provider())),
            (Names{kCore, kDesigned, kWidgets, kCore}));
  EXPECT_EQ(ide.log->calls, Join(kUpToReferences, kWalk));
}

// A thread cancelled while the host is being asked (here blocked in a read, a cancellation point)
// unwinds out of the discovery and ends as cancelled; the discovery's guard lets the unwinding
// pass instead of ending the process.
TEST_F(DesignTimeUtilitiesTest, AThreadCancelledWhileTheHostIsAskedEndsAsCancelled) {
  struct Blocked {
    FakeIde ide;
    int entered[2] = {-1, -1};
    int never[2] = {-1, -1};
    bool returned = false;
  } blocked;
  ASSERT_EQ(::pipe(blocked.entered), 0);
  ASSERT_EQ(::pipe(blocked.never), 0);
  Standard(blocked.ide);
  blocked.ide.log->onCall = [&blocked](const std::string& call) {
    if (call != "Project.Properties")
      return;
    char byte = 1;
    EXPECT_EQ(::write(blocked.entered[1], &byte, 1), 1);
    // Nothing is ever written here: the read ends only by the thread's cancellation.
    EXPECT_EQ(::read(blocked.never[0], &byte, 1), 0);
  };
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, nullptr,
                [](void* data) -> void* {
                  auto& state = *static_cast<Blocked*>(data);
                  DesignTimeUtilities::GetReferencedAssemblies(state.ide.Provider());
                  state.returned = true;
                  return nullptr;
                },
                &blocked),
            0);
  char byte = 0;
  ASSERT_EQ(::read(blocked.entered[0], &byte, 1), 1);
  ASSERT_EQ(pthread_cancel(thread), 0);
  void* result = nullptr;
  ASSERT_EQ(pthread_join(thread, &result), 0);
  EXPECT_EQ(result, PTHREAD_CANCELED);
  EXPECT_FALSE(blocked.returned);
  EXPECT_EQ(blocked.ide.log->calls, UpTo("Project.Properties"));
  for (const int fd : {blocked.entered[0], blocked.entered[1], blocked.never[0], blocked.never[1]})
    ::close(fd);
}

TEST(DesignTimeUtilitiesModuleTest, TheAssemblyPropertysNameIsNotStoredInTheClear) {
  const std::string module = brackenmoor::testing::ReadModule(COMMON_MODULE_PATH);
  ASSERT_FALSE(module.empty());
  EXPECT_FALSE(brackenmoor::testing::ModuleHolds(module, u"AssemblyName"));
}

}  // namespace
