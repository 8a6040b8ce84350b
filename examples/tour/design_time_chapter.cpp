// Design-time references: a designer's service provider, an in-memory IDE project that refers
// to two modules, and the public types of those modules, sorted under two cultures.
#include <memory>
#include <string>
#include <vector>

#include "tour.h"

namespace {

using namespace brackenmoor::platform;
using brackenmoor::common::DesignTimeUtilities;

// The IDE's objects, as a host implements them: each overrides the private members that the
// interface's public ones call. Every interface has Object as a virtual base, so that the
// objects travel as items (ObjectRef) and one object may implement several interfaces.
class Reference final : public vslangproj::Reference {
 public:
  explicit Reference(std::u16string name) : _name(std::move(name)) {}

 private:
  Text ReferenceName() const override { return _name; }
  std::u16string _name;
};

class References final : public vslangproj::References {
 public:
  explicit References(std::vector<ObjectRef> references) : _references(std::move(references)) {}
  std::unique_ptr<IEnumerator> GetEnumerator() const override {
    return SpanEnumerable(_references).GetEnumerator();
  }

 private:
  std::vector<ObjectRef> _references;
};

class Property final : public envdte::Property {
 public:
  explicit Property(ObjectRef value) : _value(std::move(value)) {}

 private:
  ObjectRef PropertyValue() const override { return _value; }
  ObjectRef _value;
};

// The project's properties: only the assembly property, whose value names the project's module.
class Properties final : public envdte::Properties {
 public:
  explicit Properties(std::u16string assemblyName)
      : _assembly(std::make_shared<Property>(Box(std::move(assemblyName)))) {}

 private:
  std::shared_ptr<envdte::Property> PropertiesItem(const ObjectRef& index) const override {
    const auto* name = dynamic_cast<const String*>(index.get());
    return name != nullptr && name->Value() == u"AssemblyName" ? _assembly : nullptr;
  }
  std::shared_ptr<envdte::Property> _assembly;
};

// The automation object of a project whose references can be listed.
class LanguageProject final : public vslangproj::VSProject {
 public:
  explicit LanguageProject(std::vector<ObjectRef> references)
      : _references(std::make_shared<::References>(std::move(references))) {}

 private:
  std::shared_ptr<vslangproj::References> VSProjectReferences() const override {
    return _references;
  }
  std::shared_ptr<vslangproj::References> _references;
};

class Project final : public envdte::Project {
 public:
  Project(std::u16string assemblyName, std::vector<ObjectRef> references)
      : _properties(std::make_shared<::Properties>(std::move(assemblyName))),
        _object(std::make_shared<LanguageProject>(std::move(references))) {}

 private:
  ObjectRef ProjectObject() const override { return _object; }
  std::shared_ptr<envdte::Properties> ProjectProperties() const override { return _properties; }
  std::shared_ptr<envdte::Properties> _properties;
  ObjectRef _object;
};

class SourceFile final : public envdte::ProjectItem {
 public:
  explicit SourceFile(std::shared_ptr<Project> project) : _project(std::move(project)) {}

 private:
  std::shared_ptr<envdte::Project> ProjectItemContainingProject() const override {
    return _project;
  }
  std::shared_ptr<Project> _project;
};

// The designer serves the project item of the file being designed.
class Designer final : public IServiceProvider {
 public:
  explicit Designer(ObjectRef item) : _item(std::move(item)) {}

 private:
  ObjectRef ServiceProviderGetService(const Type& serviceType) const override {
    return &serviceType == &Type::Of<envdte::ProjectItem>() ? _item : nullptr;
  }
  ObjectRef _item;
};

void DesignTimeChapter() {
  // The project's own module is the tour's pantry, which nothing links: the discovery loads it
  // by name from the program's folder. It refers to the library the tour is built on.
  auto project = std::make_shared<Project>(
      u"tour-pantry", std::vector<ObjectRef>{std::make_shared<Reference>(u"brackenmoor-common"),
                                             std::make_shared<Reference>(u"no-such-module")});
  const Designer designer(std::make_shared<SourceFile>(project));

  std::cout << "The project refers to:";
  for (const Assembly* assembly : DesignTimeUtilities::GetReferencedAssemblies(&designer))
    tour::Out(u" " + assembly->Name());
  std::cout << "\n(the core library comes first; a reference that does not load is left out)\n";

  const std::u16string core = Type::Of<String>().Assembly().Name();
  for (const char16_t* culture : {u"de_DE.UTF-8", u"sv_SE.UTF-8"}) {
    CultureInfo::SetCurrentCulture(CultureInfo(culture));
    tour::Out(u"Their public types, sorted under " + std::u16string(culture) + u":\n");
    std::size_t fromCore = 0;
    for (const Type* type : DesignTimeUtilities::GetReferencedTypes(&designer)) {
      if (type->Assembly().Name() == core)
        ++fromCore;
      else
        tour::Out(u"  " + type->FullName() + u"\n");
    }
    std::cout << "  and " << fromCore << " types of the core library\n";
  }
  CultureInfo::ResetCurrentCulture();
}

}  // namespace

TOUR_CHAPTER(70, "Design-time references", DesignTimeChapter);
