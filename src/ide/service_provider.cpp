#include "brackenmoor/ide/service_provider.h"

#include <algorithm>
#include <string>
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

// What every host object of one provider shares: the tree, and the target in it.
struct Host {
  std::shared_ptr<const CMakeBuildTree> tree;
  const CMakeConfiguration* configuration;
  const CMakeTarget* target;

  // The files of the modules the target uses, in reference order: the shared libraries it
  // links itself, of the tree or from outside it, then the shared and module libraries of the
  // tree that it depends on without linking them. Each file once.
  std::vector<fs::path> ReferencedModules() const {
    std::vector<fs::path> modules;
    const auto add = [&](const fs::path& file) {
      if (std::find(modules.begin(), modules.end(), file) == modules.end())
        modules.push_back(file);
    };
    for (const CMakeLinkItem& item : target->linkItems) {
      if (item.target) {
        if (configuration->targets[*item.target].type == CMakeTargetType::SharedLibrary)
          add(item.file);
      } else if (IsSharedObject(item.file)) {
        add(item.file);
      }
    }
    for (std::size_t index : target->orderDependencies) {
      const CMakeTarget& other = configuration->targets[index];
      if ((other.type == CMakeTargetType::ModuleLibrary ||
           other.type == CMakeTargetType::SharedLibrary) &&
          !other.artifacts.empty())
        add(other.artifacts.front());
    }
    return modules;
  }
};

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
    const auto* name = dynamic_cast<const platform::String*>(index.get());
    if (name == nullptr)
      return nullptr;
    const CMakeTarget& target = *_host->target;
    const std::u16string& text = name->Value();
    if (text == u"AssemblyName") {
      return std::make_shared<TargetProperty>(
          target.artifacts.empty()
              ? nullptr
              : Box(platform::Assembly::NameOfModuleFile(target.artifacts.front())));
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
    return (*_items)[_position - 1];
  }

 private:
  std::shared_ptr<const std::vector<ObjectRef>> _items;
  std::size_t _position = 0;  // 0: before the first; size + 1: after the last
};

class TargetReferences final : public vslangproj::References {
 public:
  explicit TargetReferences(const Host& host) : _items(std::make_shared<std::vector<ObjectRef>>()) {
    for (const fs::path& module : host.ReferencedModules()) {
      _items->push_back(
          std::make_shared<TargetReference>(platform::Assembly::NameOfModuleFile(module)));
    }
  }

  std::unique_ptr<platform::IEnumerator> GetEnumerator() const override {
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
    return std::make_shared<TargetReferences>(*_host);
  }
  std::shared_ptr<const Host> _host;
};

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

const CMakeConfiguration& FindConfiguration(const std::shared_ptr<const CMakeBuildTree>& tree,
                                            std::optional<std::u16string_view> configuration) {
  if (!tree)
    throw ArgumentNullException(u"tree");
  const CMakeConfiguration* found = tree->FindConfiguration(configuration);
  if (found == nullptr) {
    throw ArgumentException(u"The build tree " + FromUtf8(tree->BuildDirectory().string()) +
                                u" has no configuration " + std::u16string(*configuration) + u".",
                            u"configuration");
  }
  return *found;
}

// Lets the loader find the target's module and every module it references by name.
void AddSearchDirectories(const detail::Host& host) {
  std::vector<fs::path> modules = host.ReferencedModules();
  if (!host.target->artifacts.empty())
    modules.insert(modules.begin(), host.target->artifacts.front());
  for (const fs::path& module : modules) {
    platform::Assembly::AddSearchDirectory(module.parent_path());
  }
}

}  // namespace

ServiceProvider ServiceProvider::ForTarget(std::shared_ptr<const CMakeBuildTree> tree,
                                           std::u16string_view targetName,
                                           std::optional<std::u16string_view> configuration) {
  const CMakeConfiguration& found = FindConfiguration(tree, configuration);
  const CMakeTarget* target = found.FindTarget(targetName);
  if (target == nullptr) {
    throw ArgumentException(u"The build tree " + FromUtf8(tree->BuildDirectory().string()) +
                                u" has no target " + std::u16string(targetName) + u".",
                            u"targetName");
  }
  auto host = std::make_shared<const detail::Host>(detail::Host{std::move(tree), &found, target});
  AddSearchDirectories(*host);
  return ServiceProvider(std::make_shared<detail::SourceItem>(host), *target,
                         target->sourceDirectory / "CMakeLists.txt");
}

ServiceProvider ServiceProvider::ForSource(std::shared_ptr<const CMakeBuildTree> tree,
                                           const fs::path& sourceFile,
                                           std::optional<std::u16string_view> configuration) {
  const CMakeConfiguration& found = FindConfiguration(tree, configuration);
  const fs::path file = fs::absolute(sourceFile).lexically_normal();
  const auto target =
      std::find_if(found.targets.begin(), found.targets.end(), [&](const CMakeTarget& candidate) {
        return std::find(candidate.sources.begin(), candidate.sources.end(), file) !=
               candidate.sources.end();
      });
  if (target == found.targets.end()) {
    throw ArgumentException(FromUtf8(file.string()) + u" is a source of no target of " +
                                FromUtf8(tree->BuildDirectory().string()) + u".",
                            u"sourceFile");
  }
  auto host = std::make_shared<const detail::Host>(detail::Host{std::move(tree), &found, &*target});
  AddSearchDirectories(*host);
  return ServiceProvider(std::make_shared<detail::SourceItem>(host), *target, file);
}

ServiceProvider::ServiceProvider(ObjectRef item, const CMakeTarget& target, fs::path itemFile)
    : _item(std::move(item)), _target(&target), _itemFile(std::move(itemFile)) {}

const CMakeTarget& ServiceProvider::Target() const noexcept {
  return *_target;
}

const fs::path& ServiceProvider::ItemFile() const noexcept {
  return _itemFile;
}

ObjectRef ServiceProvider::ServiceProviderGetService(const platform::Type& serviceType) const {
  return &serviceType == &platform::Type::Of<envdte::ProjectItem>() ? _item : nullptr;
}

}  // namespace brackenmoor::ide
