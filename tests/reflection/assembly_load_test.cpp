// Loading modules by name: the name check, the search folders, modules already loaded, files
// that are not modules, and the listing of a module's types.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/core/type.h"
#include "undescribable.h"
#include "widgets.h"

namespace brackenmoor::platform {
namespace {

using common::ReflectionUtilities;

constexpr char16_t kPlugin[] = u"brackenmoor-test-plugin";

// The loader's count of modules loaded so far: it moves with every module that a call loads.
unsigned long long LoadedModuleCount() {
  // The loader's count of additions does not fall when a module is unloaded, so a module that was
  // loaded and dropped again within a call still shows.
  unsigned long long adds = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        *static_cast<unsigned long long*>(data) = info->dlpi_adds;
        // A nonzero result ends the walk after the first module, which is enough because each
        // entry reports the same total.
        return 1;
      },
      &adds);
  return adds;
}

// A folder of its own for one test, removed afterwards.
class ScratchFolder {
 public:
  // Must run inside a test, as the running test gives the name. The process id keeps parallel runs
  // apart and the counter keeps apart two folders of one test, ending in "-1" and "-2".
  ScratchFolder() {
    static int made = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    _path = std::filesystem::temp_directory_path() /
            (std::string("brackenmoor-") + test->test_suite_name() + "-" + test->name() + "-" +
             std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::create_directories(_path);
  }
  ~ScratchFolder() {
    // With an error code the removal does not throw on a file system error, which would end the
    // program from a destructor. Linux lets a file be deleted while it is mapped, so a module
    // loaded from here stays usable.
    std::error_code error;
    std::filesystem::remove_all(_path, error);
  }
  const std::filesystem::path& Path() const { return _path; }
  void Write(const std::string& name, const std::string& content) const {
    // The temporary stream closes at the end of the statement, so the content is written out
    // before a following load reads the file. Binary mode and the string's own length keep every
    // byte.
    std::ofstream(_path / name, std::ios::binary) << content;
  }

 private:
  std::filesystem::path _path;
};

// Names that are refused before anything is looked for, and the error each gives.
struct MalformedName {
  // Shown in the trace instead of the name, which may hold a NUL or a lone surrogate.
  const char* label;
  std::u16string name;
};

const std::vector<MalformedName>& MalformedNames() {
  // The NUL cases give their length, 20 characters + NUL + 5 = 26 for the first. Without it the
  // string would stop at the NUL and become a well-formed name. The 201 letters are one more than
  // the longest name accepted below.
  static const std::vector<MalformedName> names{
      {"empty", u""},
      {"absolute path", u"/usr/lib/x86_64-linux-gnu/libc.so.6"},
      {"relative path", u"lib/brackenmoor-platform"},
      {"parent", u".."},
      {"parent then name", u"../brackenmoor-platform"},
      {"dots inside", u"brackenmoor..platform"},
      {"backslash", u"plugins\\brackenmoor-test-plugin"},
      {"NUL inside", std::u16string(u"brackenmoor-platform\0/../x", 26)},
      {"NUL alone", std::u16string(1, u'\0')},
      {"leading dot", u".hidden"},
      {"leading dash", u"-rf"},
      {"space", u"brackenmoor platform"},
      {"tab", u"brackenmoor\tplatform"},
      {"non-ASCII letter", u"gr\u00FC\u00DFe"},
      {"lone surrogate", u"x\xD800"},
      {"shell characters", u"x;rm"},
      {"star", u"brackenmoor-*"},
      {"tilde", u"~root"},
      {"dollar", u"$ORIGIN"},
      {"too long", std::u16string(201, u'a')},
  };
  return names;
}

// Load of `name` raises the error of a malformed name, and LoadAssembly gives null.
void ExpectMalformed(const std::u16string& name) {
  try {
    Assembly::Load(name);
    ADD_FAILURE() << "no error";
  } catch (const ArgumentNullException&) {
    ADD_FAILURE() << "a name is not null";
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.ParamName(), u"name");
  }
  EXPECT_EQ(ReflectionUtilities::LoadAssembly(name), nullptr);
}

TEST(AssemblyLoad, RefusesNullAndEveryMalformedNameWithoutLoadingAnything) {
  const auto before = LoadedModuleCount();
  EXPECT_THROW(Assembly::Load(std::nullopt), ArgumentNullException);
  EXPECT_FALSE(Assembly::IsValidName(std::nullopt));
  for (const auto& [label, name] : MalformedNames()) {
    SCOPED_TRACE(label);
    EXPECT_FALSE(Assembly::IsValidName(name));
    ExpectMalformed(name);
  }
  EXPECT_EQ(ReflectionUtilities::LoadAssembly(std::nullopt), nullptr);
  EXPECT_EQ(LoadedModuleCount(), before);
}

TEST(AssemblyLoad, AcceptsTheNameCharactersUpToTheLongestName) {
  // The loop variable turns each literal into a string. A leading underscore or digit and a single
  // inner dot are fine, while the leading dot, the leading dash and the double dots above are
  // refused.
  for (const std::u16string name : {u"a", u"_private", u"Qt6Core", u"stdc++", u"gtk-3",
                                    u"brackenmoor-test-plugin", u"x.y", u"9lives"}) {
    EXPECT_TRUE(Assembly::IsValidName(name)) << ToUtf8(name);
  }
  EXPECT_TRUE(Assembly::IsValidName(std::u16string(200, u'a')));
}

TEST(AssemblyLoad, AModuleAlreadyLoadedGivesItsHandleEveryTime) {
  // The module is found from an address inside it. The variable may share the namespace's name,
  // because a name before :: is looked up among namespaces and types, not variables.
  const Assembly& widgets = *Assembly::Of(widgets::ModuleAddress());
  const Assembly& core = Type::Of<Type>().Assembly();
  const auto before = LoadedModuleCount();
  for (int i = 0; i < 3; ++i) {
    // Addresses are compared, so each call must return the very same object and not an equal copy.
    EXPECT_EQ(Assembly::Load(u"brackenmoor-test-widgets"), &widgets);
    EXPECT_EQ(Assembly::Load(u"brackenmoor-platform"), &core);
    EXPECT_EQ(ReflectionUtilities::LoadAssembly(u"brackenmoor-test-widgets"), &widgets);
    // A module's own Name() can be given back to the loader and leads to the same module.
    EXPECT_EQ(ReflectionUtilities::LoadAssembly(widgets.Name()), &widgets);
  }
  EXPECT_EQ(LoadedModuleCount(), before);
}

TEST(AssemblyLoad, ALoadedModuleIsFoundByItsNameThoughThatNameBreaksTheRules) {
  // Opened by its path, as a host may: "libmy module.so" is named "my module".
  void* handle = dlopen(SPACED_MODULE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  ASSERT_NE(handle, nullptr) << dlerror();
  const Assembly* spaced = Assembly::Of(dlsym(handle, "brackenmoor_test_spaced_marker"));
  ASSERT_NE(spaced, nullptr);
  ASSERT_EQ(spaced->Name(), u"my module");
  EXPECT_FALSE(Assembly::IsValidName(spaced->Name()));

  const auto before = LoadedModuleCount();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Assembly::Load(u"my module"), spaced);
    EXPECT_EQ(ReflectionUtilities::LoadAssembly(u"my module"), spaced);
  }
  EXPECT_EQ(LoadedModuleCount(), before);

  // Never a path, though the path leads to that very module; and a name outside the rules that
  // no loaded module has is refused as before, with nothing looked for.
  for (const std::u16string& name :
       {FromUtf8(SPACED_MODULE_PATH), std::u16string(u"test-spaced/my module"),
        std::u16string(u"my other module"), std::u16string(u"My module")}) {
    SCOPED_TRACE(ToUtf8(name));
    ExpectMalformed(name);
  }
  EXPECT_EQ(LoadedModuleCount(), before);
}

TEST(AssemblyLoad, AnUnknownNameRaisesFileNotFoundAndGivesNullToLoadAssembly) {
  const auto before = LoadedModuleCount();
  try {
    Assembly::Load(u"brackenmoor-no-such-module");
    ADD_FAILURE() << "no error";
  } catch (const FileNotFoundException& e) {
    EXPECT_EQ(e.FileName(), u"brackenmoor-no-such-module");
    EXPECT_NE(e.Message().find(u"brackenmoor-no-such-module"), std::u16string::npos);
  }
  EXPECT_EQ(ReflectionUtilities::LoadAssembly(u"brackenmoor-no-such-module"), nullptr);
  EXPECT_EQ(LoadedModuleCount(), before);
}

TEST(AssemblyLoad, APlugInIsFoundOnlyOnceItsFolderIsAdded) {
  // Needs a process in which the plug-in is not loaded yet and its folder not added. The failed
  // tries must also leave nothing behind that stops the later load of the same name.
  EXPECT_THROW(Assembly::Load(kPlugin), FileNotFoundException);
  EXPECT_EQ(ReflectionUtilities::LoadAssembly(kPlugin), nullptr);

  Assembly::AddSearchDirectory(PLUGIN_DIRECTORY);
  // Counted after the folder is added, so the step of exactly one belongs to the load alone: the
  // plug-in brings in no further module.
  const auto before = LoadedModuleCount();
  const Assembly* plugin = ReflectionUtilities::LoadAssembly(kPlugin);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(LoadedModuleCount(), before + 1);
  EXPECT_EQ(plugin->Name(), kPlugin);
  // Both sides are made canonical, so symbolic links or dots in the configured folder make no
  // difference.
  EXPECT_EQ(std::filesystem::canonical(plugin->Location()).parent_path(),
            std::filesystem::canonical(PLUGIN_DIRECTORY));
  EXPECT_EQ(Assembly::Load(kPlugin), plugin);
  EXPECT_EQ(LoadedModuleCount(), before + 1);

  // Loading ran the plug-in's registrations: its types, the nested one after its outer one.
  std::vector<std::u16string> names;
  for (const Type* type : plugin->GetTypes()) {
    names.push_back(type->FullName());
    EXPECT_EQ(&type->Assembly(), plugin);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"plugin::Gauge", u"plugin::Gauge::Needle"}));
}

// The search folders are the process's: this test looks only at the ones it adds, after those
// that earlier tests added, and loads the plug-in under a name of its own that no other test
// has loaded.
TEST(AssemblyLoad, SearchFoldersAreSearchedInTheOrderAddedAndKeptOnce) {
  static int run = 0;
  const std::string name =
      "search-order-" + std::to_string(::getpid()) + "-" + std::to_string(++run);
  const std::string file = "lib" + name + ".so";
  ScratchFolder first;
  ScratchFolder second;
  const auto before = Assembly::SearchDirectories();
  Assembly::AddSearchDirectory(first.Path());
  Assembly::AddSearchDirectory(second.Path());
  Assembly::AddSearchDirectory(first.Path() / "." / "");
  EXPECT_THROW(Assembly::AddSearchDirectory(""), ArgumentException);
  auto expected = before;
  expected.push_back(first.Path().lexically_normal());
  expected.push_back(second.Path().lexically_normal());
  EXPECT_EQ(Assembly::SearchDirectories(), expected);

  // The first folder's file is taken, though the second holds the real module.
  first.Write(file, "not a module");
  std::filesystem::copy_file(
      std::filesystem::path(PLUGIN_DIRECTORY) / "libbrackenmoor-test-plugin.so",
      second.Path() / file);
  EXPECT_THROW(Assembly::Load(FromUtf8(name)), BadImageFormatException);
  std::filesystem::remove(first.Path() / file);
  const Assembly* plugin = Assembly::Load(FromUtf8(name));
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->Location().parent_path().lexically_normal(), second.Path().lexically_normal());
}

TEST(AssemblyLoad, AFileThatIsNotAModuleRaisesBadImageFormatWithTheLoadersMessage) {
  ScratchFolder folder;
  // A linker script: the build-time linker accepts such text under a .so name, the run-time loader
  // does not.
  folder.Write("libtext-file.so", "INPUT ( -lc )\n");
  folder.Write("libempty-file.so", "");
  // The literal is split because a hex escape takes every hex digit after it, and the E of ELF is
  // one. The 7 bytes are the start of an ELF header that breaks off.
  folder.Write("libtruncated-elf.so", std::string("\x7f"
                                                  "ELF\x02\x01\x01",
                                                  7));
  std::filesystem::create_directory(folder.Path() / "libfolder.so");
  Assembly::AddSearchDirectory(folder.Path());
  const auto before = LoadedModuleCount();
  for (const std::u16string name : {u"text-file", u"empty-file", u"truncated-elf"}) {
    SCOPED_TRACE(ToUtf8(name));
    try {
      Assembly::Load(name);
      ADD_FAILURE() << "no error";
    } catch (const BadImageFormatException& e) {
      EXPECT_NE(e.FileName().find(u"lib" + name + u".so"), std::u16string::npos);
      EXPECT_NE(e.Message().find(name), std::u16string::npos);
      // For "text-file" the message must be longer than 9 + 40 = 49 characters, more than the name
      // with a few words around it.
      EXPECT_GT(e.Message().size(), name.size() + 40) << "the loader's message is kept";
    }
    EXPECT_EQ(ReflectionUtilities::LoadAssembly(name), nullptr);
  }
  // A folder of the module's file name is not a module file: the search goes on, and fails.
  EXPECT_THROW(Assembly::Load(u"folder"), FileNotFoundException);
  EXPECT_EQ(LoadedModuleCount(), before);
}

TEST(AssemblyGetTypes, ListsAModulesTypesInRegistrationOrderNestedOnesIncluded) {
  const Assembly& widgets = *Assembly::Of(widgets::ModuleAddress());
  const auto types = widgets.GetTypes();
  // The count is exact and the order is that of registration, so a type added to the test module
  // must be added here too.
  ASSERT_EQ(types.size(), 4u);
  EXPECT_EQ(types[0], &Type::Of<widgets::Gadget>());
  EXPECT_EQ(types[1], &Type::Of<widgets::Widget>());
  EXPECT_EQ(types[2], &Type::Of<widgets::Widget::Part>());
  EXPECT_EQ(types[3], &Type::Of<widgets::Internal>());
  // The platform's own types can all be described.
  EXPECT_NO_THROW(Type::Of<Type>().Assembly().GetTypes());
}

TEST(AssemblyGetTypes, RaisesReflectionTypeLoadExceptionWithTheDescribedTypesAndTheErrors) {
  const Assembly* module = Assembly::Of(undescribable::ModuleAddress());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Assembly::Load(u"brackenmoor-test-undescribable"), module);
  try {
    module->GetTypes();
    ADD_FAILURE() << "no error";
  } catch (const ReflectionTypeLoadException& e) {
    // One undescribable type does not hide the others: the exception carries the types that could
    // be described, and the errors for the rest separately.
    EXPECT_EQ(e.Types(), (std::vector<const Type*>{&Type::Of<undescribable::Fine>(),
                                                   &Type::Of<undescribable::Later>()}));
    std::vector<std::u16string> failed;
    for (const auto& error : e.LoaderExceptions()) {
      try {
        // A stored exception can be read only by throwing it again. An error of another kind is
        // not caught here and fails the test.
        std::rethrow_exception(error);
      } catch (const TypeLoadException& t) {
        failed.push_back(t.TypeName());
        EXPECT_NE(t.Message().find(u"is not registered by any module"), std::u16string::npos);
      }
    }
    EXPECT_EQ(failed, (std::vector<std::u16string>{u"undescribable::Broken", u"undescribable::Heir",
                                                   u"undescribable::Lost::Inner"}));
  }
}

// Loads the plug-in `name` from the folder of the refused plug-ins with LoadAssembly, lists its
// types twice and writes on standard error what came of it, as
//   "loaded types=A,B errors=C!,D"
// (an error marked "!" is a refused registration, its refusal nested in it; the others are types
// that cannot be described), then ends the process. Runs in a child process: the plug-in stays
// loaded, a refusal that escaped would end the process and a listing that loops would never
// return, which the alarm ends. Each refusal's message must hold the texts that `says` gives
// for its type; a missing one is written too.
[[noreturn]] void LoadAndListTypes(
    const char16_t* name, const std::map<std::u16string, std::vector<std::u16string>>& says) {
  alarm(30);
  Assembly::AddSearchDirectory(REFUSED_MODULE_DIRECTORY);
  const Assembly* module = ReflectionUtilities::LoadAssembly(name);
  std::string report = module != nullptr ? "loaded" : "null";
  const auto list = [&]() {
    std::string listed;
    const auto names = [](const std::vector<const Type*>& types) {
      std::string text;
      for (const Type* type : types)
        text += (text.empty() ? "" : ",") + ToUtf8(type->FullName());
      return text;
    };
    try {
      listed = " types=" + names(module->GetTypes()) + " no error";
    } catch (const ReflectionTypeLoadException& e) {
      listed = " types=" + names(e.Types()) + " errors=";
      for (std::size_t i = 0; i < e.LoaderExceptions().size(); ++i) {
        try {
          std::rethrow_exception(e.LoaderExceptions()[i]);
        } catch (const TypeLoadException& error) {
          listed += (i == 0 ? "" : ",") + ToUtf8(error.TypeName());
          try {
            std::rethrow_if_nested(error);
          } catch (const InvalidOperationException&) {
            listed += "!";
          }
          if (const auto expected = says.find(error.TypeName()); expected != says.end()) {
            for (const auto& text : expected->second) {
              if (error.Message().find(text) == std::u16string::npos)
                listed += "[message lacks " + ToUtf8(text) + ": " + ToUtf8(error.Message()) + "]";
            }
          }
        } catch (...) {
          listed += ",(not a TypeLoadException)";
        }
      }
    }
    return listed;
  };
  if (module != nullptr) {
    const std::string first = list();
    const std::string second = list();
    report += first;
    if (second != first)
      report += " then" + second;
  }
  std::fprintf(stderr, "%s\n", report.c_str());
  std::exit(0);
}

TEST(AssemblyGetTypes, AModuleWhoseRegistrationsAreRefusedLoadsAndItsListingNamesThem) {
  // A default value of the wrong type and one out of its byte property's range are refused;
  // a type derived from a refused one cannot be described.
  EXPECT_EXIT(
      LoadAndListTypes(u"brackenmoor-test-refused",
                       {{u"refused::WrongDefault", {u"Count", u"not of the property's type"}},
                        {u"refused::Narrow", {u"Level", u"300"}}}),
      ::testing::ExitedWithCode(0),
      "^loaded types=refused::Fine "
      "errors=refused::WrongDefault!,refused::Narrow!,refused::Heir\n$");
}

TEST(AssemblyGetTypes, TypesNestedInThemselvesAreRefusedAndTheListingEnds) {
  // Ping took effect before Pong closed the cycle; Ping's declaring type is then not registered.
  EXPECT_EXIT(LoadAndListTypes(u"brackenmoor-test-nesting-cycle",
                               {{u"nesting::Itself", {u"nesting::Itself", u"nested in itself"}},
                                {u"nesting::Pong", {u"nesting::Ping", u"nested in itself"}}}),
              ::testing::ExitedWithCode(0),
              "^loaded types=nesting::Outer,nesting::Outer::Inner "
              "errors=nesting::Itself!,nesting::Pong!,nesting::Ping\n$");
}

}  // namespace
}  // namespace brackenmoor::platform
