/*
 * Presents one target of a CMake build tree as a small project automation model. The factories
 * pick a configuration and a target and build an immutable Host, which sorts the target's modules
 * into kept and left out while it is constructed. GetService hands out a source item; from there
 * callers reach the project, its properties and its references, objects made on demand from that
 * same Host. Since the Host also owns a share of the tree, these objects can outlive the provider
 * they came from.
 */
#include "brackenmoor/ide/service_provider.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/ide/project.h"
#include "brackenmoor/platform/ide/project_item.h"
#include "brackenmoor/platform/ide/properties.h"
#include "brackenmoor/platform/ide/property.h"
#include "brackenmoor/platform/ide/reference.h"
#include "brackenmoor/platform/ide/references.h"
#include "brackenmoor/platform/ide/vs_project.h"
#include "ide/detail/module_files.h"

namespace brackenmoor::ide {

namespace fs = std::filesystem;
using platform::ArgumentException;
using platform::ArgumentNullException;
using platform::Box;
using platform::FromUtf8;
using platform::ObjectRef;
namespace envdte = platform::envdte;
namespace vslangproj = platform::vslangproj;

namespace detail {

// What every host object of one provider shares: the tree, the target in it, and the modules
// of its project.
struct Host {
  // The two raw pointers below point into this tree, so this share of its ownership is what keeps
  // them valid.
  std::shared_ptr<const CMakeBuildTree> tree;
  const CMakeConfiguration* configuration;
  const CMakeTarget* target;
  ReferenceScope scope;
  // Matched exactly against module names; kept so that Without can extend the list.
  std::vector<std::u16string> excluded;
  std::vector<ProjectModule> modules;  // the target's own first, when it has one and it is kept
  std::vector<LeftOutModule> leftOut;

  Host(std::shared_ptr<const CMakeBuildTree> tree_, const CMakeConfiguration& configuration_,
       const CMakeTarget& target_, ReferenceScope scope_, std::vector<std::u16string> excluded_)
      : tree(std::move(tree_)),
        configuration(&configuration_),
        target(&target_),
        scope(scope_),
        excluded(std::move(excluded_)) {
    // The target's own file must be added before the references: TargetModule looks at the front
    // of the list only. A target without artifacts has no module of its own.
    if (!target->artifacts.empty())
      Add(target->artifacts.front(), true);
    for (const fs::path& file : ReferencedModules())
      Add(file, false);
  }

  // Null when the target has no artifact and also when its module was excluded or missing, since
  // the front is then a reference or the list is empty.
  const ProjectModule* TargetModule() const {
    return !modules.empty() && modules.front().isTarget ? &modules.front() : nullptr;
  }

 private:
  void Add(const fs::path& file, bool isTarget) {
    ProjectModule module{platform::Assembly::NameOfModuleFile(file), file, isTarget};
    // With an error code, exists gives false instead of throwing, so a file that cannot be
    // examined ends up as Missing.
    std::error_code error;
    // Exclusion is tested first, so a module that is both excluded and absent from disk is
    // reported as Excluded. The name is compared before the module is moved into a list.
    if (std::find(excluded.begin(), excluded.end(), module.name) != excluded.end())
      leftOut.push_back({std::move(module), LeftOutReason::Excluded});
    else if (!fs::exists(file, error))
      leftOut.push_back({std::move(module), LeftOutReason::Missing});
    else
      modules.push_back(std::move(module));
  }

  // The files of the modules the target uses, in reference order: the shared libraries of the
  // link step (those it links itself, or all), of the tree or from outside it, then the shared
  // and module libraries of the tree that it depends on without linking them. Each file once.
  std::vector<fs::path> ReferencedModules() const {
    std::vector<fs::path> files;
    // The linear search keeps the position of the first mention. Files are compared by path, not
    // by module name.
    const auto add = [&](const fs::path& file) {
      if (std::find(files.begin(), files.end(), file) == files.end())
        files.push_back(file);
    };
    const std::vector<CMakeLinkItem>& linked =
        scope == ReferenceScope::Linked ? target->linkItems : target->linkLine;
    for (const CMakeLinkItem& item : linked) {
      // An item that is a target of the tree is judged by its type, so a static library is dropped
      // here. The value is an index into the targets of this same configuration, which is why the
      // two must not be mixed across configurations.
      if (item.target) {
        if (configuration->targets[*item.target].type == CMakeTargetType::SharedLibrary)
          add(item.file);
      } else if (IsSharedObject(item.file)) {
        add(item.file);
      }
    }
    // A shared library can be both linked and named by add_dependencies; it then keeps its place
    // among the linked ones, because add skips the repeat.
    for (std::size_t index : target->orderDependencies) {
      const CMakeTarget& other = configuration->targets[index];
      if ((other.type == CMakeTargetType::ModuleLibrary ||
           other.type == CMakeTargetType::SharedLibrary) &&
          !other.artifacts.empty())
        add(other.artifacts.front());
    }
    return files;
  }
};

// Carries a value fixed at construction; the value may be null, as for the assembly name of a
// target without a kept module.
class TargetProperty final : public envdte::Property {
 public:
  explicit TargetProperty(ObjectRef value) : _value(std::move(value)) {}

 private:
  ObjectRef PropertyValue() const override { return _value; }
  ObjectRef _value;
};

// The project's properties, looked up by a boxed text; any other index, and a name the project
// has no property of, give null.
class TargetProperties final : public envdte::Properties {
 public:
  explicit TargetProperties(std::shared_ptr<const Host> host) : _host(std::move(host)) {}

 private:
  std::shared_ptr<envdte::Property> PropertiesItem(const ObjectRef& index) const override {
    // The cast gives null for a null index as well as for one of another type, so both leave by
    // the same return.
    const auto* name = dynamic_cast<const platform::String*>(index.get());
    if (name == nullptr)
      return nullptr;
    const CMakeTarget& target = *_host->target;
    const std::u16string& text = name->Value();
    if (text == u"AssemblyName") {
      // Without a kept module the property still exists and holds null, which callers can tell
      // from the null property returned for an unknown name.
      const ProjectModule* own = _host->TargetModule();
      return std::make_shared<TargetProperty>(own == nullptr ? nullptr : Box(own->name));
    }
    if (text == u"OutputType") {
      return std::make_shared<TargetProperty>(Box(std::u16string(ide::ToString(target.type))));
    }
    if (text == u"Configuration") {
      return std::make_shared<TargetProperty>(Box(_host->configuration->name));
    }
    return nullptr;
  }

  std::shared_ptr<const Host> _host;
};

// Owns a copy of the name and so needs no Host.
class TargetReference final : public vslangproj::Reference {
 public:
  explicit TargetReference(std::u16string name) : _name(std::move(name)) {}

 private:
  platform::Text ReferenceName() const override { return _name; }
  std::u16string _name;
};

// Walks a list of references that it shares, so the walk stays valid whatever happens to the
// collection meanwhile.
class ReferenceEnumerator final : public platform::IEnumerator {
 public:
  explicit ReferenceEnumerator(std::shared_ptr<const std::vector<ObjectRef>> items)
      : _items(std::move(items)) {}

  bool MoveNext() override {
    // The position stops at size + 1, so further calls after the end keep returning false. With
    // two items the calls leave it at 1, 2 and 3, and then at 3 again.
    if (_position <= _items->size())
      ++_position;
    return _position <= _items->size();
  }
  const ObjectRef& Current() const override {
    if (_position == 0 || _position > _items->size()) {
      throw platform::InvalidOperationException(_position == 0
                                                    ? u"Enumeration has not started. Call MoveNext."
                                                    : u"Enumeration already finished.");
    }
    // The position counts from 1 while the walk is on an item, hence the shift.
    return (*_items)[_position - 1];
  }

 private:
  std::shared_ptr<const std::vector<ObjectRef>> _items;
  std::size_t _position = 0;  // 0: before the first; size + 1: after the last
};

// A snapshot of the kept modules' names, taken in the constructor; the Host is not needed
// afterwards. The target's own module is skipped because a project does not reference itself.
class TargetReferences final : public vslangproj::References {
 public:
  explicit TargetReferences(const Host& host) : _items(std::make_shared<std::vector<ObjectRef>>()) {
    for (const ProjectModule& module : host.modules) {
      if (!module.isTarget)
        _items->push_back(std::make_shared<TargetReference>(module.name));
    }
  }

  std::unique_ptr<platform::IEnumerator> GetEnumerator() const override {
    // The enumerator takes a share of the list, so it may outlive this collection.
    return std::make_unique<ReferenceEnumerator>(_items);
  }

 private:
  std::shared_ptr<std::vector<ObjectRef>> _items;
};

class TargetVSProject final : public vslangproj::VSProject {
 public:
  explicit TargetVSProject(std::shared_ptr<const Host> host) : _host(std::move(host)) {}

 private:
  std::shared_ptr<vslangproj::References> VSProjectReferences() const override {
    // Each call builds a new collection, so two results hold the same names but are different
    // objects.
    return std::make_shared<TargetReferences>(*_host);
  }
  std::shared_ptr<const Host> _host;
};

// Both accessors wrap the shared Host in a new object per call, so compare what the objects say
// and not their addresses.
class TargetProject final : public envdte::Project {
 public:
  explicit TargetProject(std::shared_ptr<const Host> host) : _host(std::move(host)) {}

 private:
  ObjectRef ProjectObject() const override { return std::make_shared<TargetVSProject>(_host); }
  std::shared_ptr<envdte::Properties> ProjectProperties() const override {
    return std::make_shared<TargetProperties>(_host);
  }
  std::shared_ptr<const Host> _host;
};

// The root of the object chain: item, containing project, then its properties or its VSProject and
// references. It holds only the Host and does not know which file it stands for; the provider
// keeps that path.
class SourceItem final : public envdte::ProjectItem {
 public:
  explicit SourceItem(std::shared_ptr<const Host> host) : _host(std::move(host)) {}

 private:
  std::shared_ptr<envdte::Project> ProjectItemContainingProject() const override {
    return std::make_shared<TargetProject>(_host);
  }
  std::shared_ptr<const Host> _host;
};

namespace {

using platform::RegisterType;
using platform::TypeRegistration;

// These constants exist for their initialisers, which register each host class under the platform
// type it implements. A new host class that callers should see through the type system needs an
// entry here too.
const TypeRegistration kSourceItem{
    RegisterType<SourceItem>().Base<envdte::ProjectItem>().NonPublic()};
const TypeRegistration kTargetProject{
    RegisterType<TargetProject>().Base<envdte::Project>().NonPublic()};
const TypeRegistration kTargetProperties{
    RegisterType<TargetProperties>().Base<envdte::Properties>().NonPublic()};
const TypeRegistration kTargetProperty{
    RegisterType<TargetProperty>().Base<envdte::Property>().NonPublic()};
const TypeRegistration kTargetVSProject{
    RegisterType<TargetVSProject>().Base<vslangproj::VSProject>().NonPublic()};
const TypeRegistration kTargetReferences{
    RegisterType<TargetReferences>().Base<vslangproj::References>().NonPublic()};
const TypeRegistration kTargetReference{
    RegisterType<TargetReference>().Base<vslangproj::Reference>().NonPublic()};

}  // namespace
}  // namespace detail

namespace {

// Joins names for error messages. An empty name is written as a pair of quotes so that it stays
// visible: an unnamed configuration and Debug give "", Debug.
std::u16string Names(const std::vector<std::u16string_view>& names) {
  std::u16string text;
  for (std::u16string_view name : names) {
    // Testing the text for emptiness is enough to place the commas, since even an empty name has
    // added its quotes.
    if (!text.empty())
      text += u", ";
    text += name.empty() ? u"\"\"" : std::u16string(name);
  }
  return text;
}

std::u16string TreeName(const CMakeBuildTree& tree) {
  return FromUtf8(tree.BuildDirectory().string());
}

// Turns a failed look-up into an error that lists the valid names. The returned reference points
// into the configuration and lives no longer than the tree.
const CMakeTarget& NamedTarget(const CMakeBuildTree& tree, const CMakeConfiguration& configuration,
                               std::u16string_view name) {
  const CMakeTarget* target = configuration.FindTarget(name);
  if (target == nullptr) {
    std::vector<std::u16string_view> names;
    for (const CMakeTarget& candidate : configuration.targets)
      names.push_back(candidate.name);
    std::sort(names.begin(), names.end());
    throw ArgumentException(u"The build tree " + TreeName(tree) + u" has no target " +
                                std::u16string(name) + u" (its targets: " + Names(names) + u").",
                            u"targetName");
  }
  return *target;
}

// The configuration named, or the one that the target `name` is read in when none is: the only
// one, or the first in which the target is built.
const CMakeConfiguration& ChooseConfiguration(const std::shared_ptr<const CMakeBuildTree>& tree,
                                              std::u16string_view targetName,
                                              std::optional<std::u16string_view> configuration) {
  // Has to come before the first use of the tree; ForTarget relies on this check and makes none
  // itself.
  if (!tree)
    throw ArgumentNullException(u"tree");
  // An explicit choice is taken as it is, without looking for the target in it; both factories
  // call NamedTarget next, which reports an unknown name.
  if (configuration)
    return tree->Configuration(*configuration);
  const std::vector<CMakeConfiguration>& all = tree->Configurations();
  // A sole configuration is used even if the target is not built there; its module is then listed
  // as left out when the file is missing.
  if (all.size() == 1)
    return all.front();
  for (const CMakeConfiguration& candidate : all) {
    const CMakeTarget* target = candidate.FindTarget(targetName);
    if (target != nullptr && IsBuilt(*target))
      return candidate;
  }
  // Names the valid targets when there is no such target at all.
  NamedTarget(*tree, all.front(), targetName);
  // Reached only when the first configuration has the target but no configuration has it built, so
  // the message lists configurations instead of targets.
  std::vector<std::u16string_view> names;
  for (const CMakeConfiguration& candidate : all)
    names.push_back(candidate.name);
  throw ArgumentException(u"The target " + std::u16string(targetName) + u" of the build tree " +
                              TreeName(*tree) + u" is built in none of its configurations (" +
                              Names(names) + u"): build it or name one.",
                          u"configuration");
}

// Lets the loader find the target's module and every module it references by name.
void AddSearchDirectories(const detail::Host& host) {
  // Goes over the kept modules only: the folder of a module that was left out is not added on its
  // account.
  for (const ProjectModule& module : host.modules)
    platform::Assembly::AddSearchDirectory(module.file.parent_path());
}

}  // namespace

ServiceProvider ServiceProvider::ForTarget(std::shared_ptr<const CMakeBuildTree> tree,
                                           std::u16string_view targetName,
                                           std::optional<std::u16string_view> configuration,
                                           ReferenceScope scope) {
  const CMakeConfiguration& found = ChooseConfiguration(tree, targetName, configuration);
  const CMakeTarget& target = NamedTarget(*tree, found, targetName);
  // Moving the pointer hands over ownership without moving the tree itself, so the two references
  // taken above stay valid.
  auto host = std::make_shared<const detail::Host>(std::move(tree), found, target, scope,
                                                   std::vector<std::u16string>{});
  AddSearchDirectories(*host);
  // With no source file given, the CMakeLists.txt of the target's source directory stands in as
  // the item; whether it exists is not checked.
  return ServiceProvider(std::move(host), target.sourceDirectory / "CMakeLists.txt");
}

ServiceProvider ServiceProvider::ForSource(std::shared_ptr<const CMakeBuildTree> tree,
                                           const fs::path& sourceFile,
                                           std::optional<std::u16string_view> configuration,
                                           ReferenceScope scope) {
  // Checked here as well because the tree is used below before ChooseConfiguration gets to see it.
  if (!tree)
    throw ArgumentNullException(u"tree");
  // The reply reader stores sources as absolute, lexically normal paths, and the search compares
  // spellings, so the argument needs the same form: /src/app/../lib/a.cpp is found as
  // /src/lib/a.cpp. Symbolic links are not resolved.
  const fs::path file = fs::absolute(sourceFile).lexically_normal();
  const CMakeConfiguration& first =
      configuration ? tree->Configuration(*configuration) : tree->Configurations().front();
  // When several targets compile the file, the first in the configuration's order wins.
  const auto target =
      std::find_if(first.targets.begin(), first.targets.end(), [&](const CMakeTarget& candidate) {
        return std::find(candidate.sources.begin(), candidate.sources.end(), file) !=
               candidate.sources.end();
      });
  if (target == first.targets.end()) {
    throw ArgumentException(
        FromUtf8(file.string()) + u" is a source of no target of " + TreeName(*tree) + u".",
        u"sourceFile");
  }
  // The search above only settles the target's name. Without an explicit configuration the target
  // may be built in a later one than the first, so it is looked up again in the configuration
  // chosen here.
  const CMakeConfiguration& found = ChooseConfiguration(tree, target->name, configuration);
  const CMakeTarget& chosen = NamedTarget(*tree, found, target->name);
  auto host = std::make_shared<const detail::Host>(std::move(tree), found, chosen, scope,
                                                   std::vector<std::u16string>{});
  AddSearchDirectories(*host);
  return ServiceProvider(std::move(host), file);
}

// Exclusions add up: Without A and then Without B leaves out both. A new Host is built, which
// sorts the modules and tests their files afresh, while this provider keeps its own lists.
ServiceProvider ServiceProvider::Without(const std::vector<std::u16string>& moduleNames) const {
  std::vector<std::u16string> excluded = _host->excluded;
  excluded.insert(excluded.end(), moduleNames.begin(), moduleNames.end());
  return ServiceProvider(
      std::make_shared<const detail::Host>(_host->tree, *_host->configuration, *_host->target,
                                           _host->scope, std::move(excluded)),
      _itemFile);
}

// The first initialiser copies the pointer and the second moves it away, so _host has to be
// declared before _item in the class; in the other order it would be left null.
ServiceProvider::ServiceProvider(std::shared_ptr<const detail::Host> host, fs::path itemFile)
    : _host(host),
      _item(std::make_shared<detail::SourceItem>(std::move(host))),
      _itemFile(std::move(itemFile)) {}

// Like the other accessors that return a reference, this points into shared state: it stays valid
// only while something still holds the Host or, here, the tree.
const CMakeTarget& ServiceProvider::Target() const noexcept {
  return *_host->target;
}

const fs::path& ServiceProvider::ItemFile() const noexcept {
  return _itemFile;
}

const CMakeConfiguration& ServiceProvider::Configuration() const noexcept {
  return *_host->configuration;
}

const std::vector<ProjectModule>& ServiceProvider::Modules() const noexcept {
  return _host->modules;
}

// Every module that was considered is either here with its reason or in Modules, never in both.
const std::vector<LeftOutModule>& ServiceProvider::LeftOut() const noexcept {
  return _host->leftOut;
}

ObjectRef ServiceProvider::ServiceProviderGetService(const platform::Type& serviceType) const {
  // Types are compared by address, so only the very Type object of ProjectItem matches. Repeated
  // calls return the same item; a request for another type gives null and does not throw.
  return &serviceType == &platform::Type::Of<envdte::ProjectItem>() ? _item : nullptr;
}

}  // namespace brackenmoor::ide
