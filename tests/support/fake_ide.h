// A small in-memory IDE for tests: a designer's service provider, a project item, its project
// with a property collection, and the project's references. Every call is written to a shared
// log, so a test sees the order of the steps, and any call can be made to fail.
//
//   auto ide = FakeIde::Make();
//   ide->SetAssemblyName(Box(u"designed"));
//   ide->AddReference(u"widgets");
//   DesignTimeUtilities::GetReferencedAssemblies(ide->Provider());
//   ide->log->calls;   // {"GetService(brackenmoor::platform::envdte::ProjectItem)", ...}
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/ide/project.h"
#include "brackenmoor/platform/ide/project_item.h"
#include "brackenmoor/platform/ide/properties.h"
#include "brackenmoor/platform/ide/property.h"
#include "brackenmoor/platform/ide/reference.h"
#include "brackenmoor/platform/ide/references.h"
#include "brackenmoor/platform/ide/service_provider.h"
#include "brackenmoor/platform/ide/vs_project.h"

namespace brackenmoor::testing {

namespace platform = brackenmoor::platform;

/// What the host raises where a test makes a call fail.
struct HostError : std::runtime_error {
  explicit HostError(const std::string& call) : std::runtime_error("host failed in " + call) {}
};

/// The calls made to the fake objects, in order.
struct CallLog {
  std::vector<std::string> calls;
  /// The call that raises HostError, in the form it is logged.
  std::string failOn;
  /// Runs after a call is logged (and before it fails), to let a test re-enter or drop owners.
  std::function<void(const std::string&)> onCall;

  void Call(const std::string& call) {
    calls.push_back(call);
    if (onCall)
      onCall(call);
    if (call == failOn)
      throw HostError(call);
  }
};

class FakeReference final : public platform::vslangproj::Reference {
 public:
  FakeReference(std::shared_ptr<CallLog> log, platform::Text name)
      : _log(std::move(log)), _name(std::move(name)) {}

 private:
  platform::Text ReferenceName() const override {
    _log->Call("Reference.Name " + (_name ? platform::ToUtf8(*_name) : std::string("null")));
    return _name;
  }
  std::shared_ptr<CallLog> _log;
  platform::Text _name;
};

class FakeReferences final : public platform::vslangproj::References {
 public:
  explicit FakeReferences(std::shared_ptr<CallLog> log) : _log(std::move(log)) {}

  std::vector<platform::ObjectRef> items;

  std::unique_ptr<platform::IEnumerator> GetEnumerator() const override {
    _log->Call("References.GetEnumerator");
    return std::make_unique<Enumerator>(_log, items);
  }

 private:
  // Walks a copy of the items, so that a test may change the collection during the walk.
  class Enumerator final : public platform::IEnumerator {
   public:
    Enumerator(std::shared_ptr<CallLog> log, std::vector<platform::ObjectRef> items)
        : _log(std::move(log)), _items(std::move(items)) {}
    ~Enumerator() override { _log->calls.push_back("Enumerator released"); }
    bool MoveNext() override {
      _log->Call("MoveNext " + std::to_string(_next));
      return ++_next <= _items.size();
    }
    const platform::ObjectRef& Current() const override {
      _log->Call("Current " + std::to_string(_next - 1));
      return _items.at(_next - 1);
    }

   private:
    std::shared_ptr<CallLog> _log;
    std::vector<platform::ObjectRef> _items;
    std::size_t _next = 0;
  };
  std::shared_ptr<CallLog> _log;
};

class FakeVSProject final : public platform::vslangproj::VSProject {
 public:
  explicit FakeVSProject(std::shared_ptr<CallLog> log) : _log(std::move(log)) {}

  std::shared_ptr<FakeReferences> references;

 private:
  std::shared_ptr<platform::vslangproj::References> VSProjectReferences() const override {
    _log->Call("VSProject.References");
    return references;
  }
  std::shared_ptr<CallLog> _log;
};

class FakeProperty final : public platform::envdte::Property {
 public:
  FakeProperty(std::shared_ptr<CallLog> log, platform::ObjectRef value)
      : _log(std::move(log)), _value(std::move(value)) {}

 private:
  platform::ObjectRef PropertyValue() const override {
    _log->Call("Property.Value");
    return _value;
  }
  std::shared_ptr<CallLog> _log;
  platform::ObjectRef _value;
};

class FakeProperties final : public platform::envdte::Properties {
 public:
  explicit FakeProperties(std::shared_ptr<CallLog> log) : _log(std::move(log)) {}

  /// The properties by name; a name without one gives null.
  std::vector<std::pair<std::u16string, std::shared_ptr<FakeProperty>>> byName;

 private:
  std::shared_ptr<platform::envdte::Property> PropertiesItem(
      const platform::ObjectRef& index) const override {
    const auto* name = dynamic_cast<const platform::String*>(index.get());
    _log->Call("Properties.Item " + (name ? platform::ToUtf8(name->Value()) : "(not a text)"));
    for (const auto& [propertyName, property] : byName) {
      if (name != nullptr && propertyName == name->Value())
        return property;
    }
    return nullptr;
  }
  std::shared_ptr<CallLog> _log;
};

class FakeProject final : public platform::envdte::Project {
 public:
  explicit FakeProject(std::shared_ptr<CallLog> log) : _log(std::move(log)) {}

  platform::ObjectRef object;
  std::shared_ptr<FakeProperties> properties;

 private:
  platform::ObjectRef ProjectObject() const override {
    _log->Call("Project.Object");
    return object;
  }
  std::shared_ptr<platform::envdte::Properties> ProjectProperties() const override {
    _log->Call("Project.Properties");
    return properties;
  }
  std::shared_ptr<CallLog> _log;
};

class FakeProjectItem final : public platform::envdte::ProjectItem {
 public:
  explicit FakeProjectItem(std::shared_ptr<CallLog> log) : _log(std::move(log)) {}

  std::shared_ptr<FakeProject> project;

 private:
  std::shared_ptr<platform::envdte::Project> ProjectItemContainingProject() const override {
    _log->Call("ProjectItem.ContainingProject");
    return project;
  }
  std::shared_ptr<CallLog> _log;
};

class FakeServiceProvider final : public platform::IServiceProvider {
 public:
  explicit FakeServiceProvider(std::shared_ptr<CallLog> log) : _log(std::move(log)) {}

  /// What the provider answers for the project item's type; null for anything else.
  platform::ObjectRef projectItem;

 private:
  platform::ObjectRef ServiceProviderGetService(const platform::Type& serviceType) const override {
    _log->Call("GetService " + platform::ToUtf8(serviceType.FullName()));
    return &serviceType == &platform::Type::Of<platform::envdte::ProjectItem>() ? projectItem
                                                                                : nullptr;
  }
  std::shared_ptr<CallLog> _log;
};

/// The whole fake IDE: a provider serving a project item of a project whose object is a
/// VSProject with a property collection and an empty list of references. Tests take parts away
/// or replace them through the public members.
struct FakeIde {
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  std::shared_ptr<FakeServiceProvider> provider = std::make_shared<FakeServiceProvider>(log);
  std::shared_ptr<FakeProjectItem> item = std::make_shared<FakeProjectItem>(log);
  std::shared_ptr<FakeProject> project = std::make_shared<FakeProject>(log);
  std::shared_ptr<FakeVSProject> vsProject = std::make_shared<FakeVSProject>(log);
  std::shared_ptr<FakeProperties> properties = std::make_shared<FakeProperties>(log);
  std::shared_ptr<FakeReferences> references = std::make_shared<FakeReferences>(log);

  FakeIde() {
    provider->projectItem = item;
    item->project = project;
    project->object = vsProject;
    project->properties = properties;
    vsProject->references = references;
  }

  /// A property with `value` that logs to this IDE's log.
  std::shared_ptr<FakeProperty> MakeProperty(platform::ObjectRef value) const {
    return std::make_shared<FakeProperty>(log, std::move(value));
  }
  /// Gives the project the property `name` with `value`.
  void SetProperty(std::u16string name, platform::ObjectRef value) {
    properties->byName.emplace_back(std::move(name), MakeProperty(std::move(value)));
  }
  /// Appends a reference named `name` (null allowed).
  void AddReference(platform::Text name) {
    references->items.push_back(std::make_shared<FakeReference>(log, std::move(name)));
  }
  const platform::IServiceProvider* Provider() const { return provider.get(); }
};

}  // namespace brackenmoor::testing
