// Reflection: a plug-in loaded by name, its types and properties, copying the modified
// properties of one component onto another, and which module is creating an object.
#include <filesystem>

#include "tour.h"

namespace {

using brackenmoor::common::ReflectionUtilities;
using namespace brackenmoor::platform;

// A tour class that wants to know who is making it: the question is asked in its constructor,
// defined out of line so that it has a frame of its own.
class Sticker : public Object {
 public:
  Sticker();
  const Assembly* Creator() const { return _creator; }

 private:
  const Assembly* _creator;
};

Sticker::Sticker() : _creator(ReflectionUtilities::GetInstantiatingAssembly()) {}

std::string Describe(const PropertyInfo& property) {
  std::string text = ToUtf8(property.Name()) + ": " + ToUtf8(property.PropertyType().Name());
  if (!property.CanWrite())
    text += ", read-only";
  if (!property.IsBrowsable())
    text += ", not browsable";
  return text;
}

void ShowBrowsable(const char* label, const ObjectRef& component) {
  std::cout << label << ":";
  for (const PropertyDescriptor& property : *TypeDescriptor::GetProperties(component)) {
    if (property.IsBrowsable())
      std::cout << " " << ToUtf8(property.Name()) << "="
                << tour::Show(property.GetValue(component));
  }
  std::cout << "\n";
}

void ReflectionChapter() {
  // The host adds its plug-in folder; the plug-in is then loaded by its name alone.
  std::error_code error;
  const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  Assembly::AddSearchDirectory(folder / "plugins");
  std::cout << "LoadAssembly(\"../plugins/tour-shapes\") gives "
            << (ReflectionUtilities::LoadAssembly(u"../plugins/tour-shapes")
                    ? "a module"
                    : "null: a name is never a path")
            << "\n";
  const Assembly* plugin = ReflectionUtilities::LoadAssembly(u"tour-shapes");
  if (plugin == nullptr) {
    std::cout << "The plug-in tour-shapes is not built beside the tour.\n";
    return;
  }
  tour::Out(u"Loaded " + plugin->Name() + u" from " + plugin->Location().filename().u16string() +
            u"; loading it again gives the same handle: ");
  std::cout << std::boolalpha << (ReflectionUtilities::LoadAssembly(u"tour-shapes") == plugin)
            << "\n";

  const Type* circle = nullptr;
  for (const Type* type : plugin->GetTypes()) {
    if (!type->IsPublic())
      continue;
    tour::Out(u"  public type " + type->FullName() + u"\n");
    for (const PropertyInfo* property : type->GetProperties(
             BindingFlags::Instance | BindingFlags::Public | BindingFlags::DeclaredOnly))
      std::cout << "    " << Describe(*property) << "\n";
    if (type->Name() == u"Circle")
      circle = type;
  }
  if (circle == nullptr)
    return;

  // Circles come from the plug-in's static property Sample, which GetProperty does not find:
  // it looks at public instance properties only.
  std::cout << "GetProperty(Circle, \"Sample\") finds "
            << (ReflectionUtilities::GetProperty(*circle, u"Sample") ? "it" : "nothing") << "\n";
  const PropertyInfo* sample =
      circle->GetProperties(BindingFlags::Static | BindingFlags::Public)[0];
  const ObjectRef original = sample->GetValue(nullptr);
  const ObjectRef copy = sample->GetValue(nullptr);
  ReflectionUtilities::GetProperty(*circle, u"Colour")->SetValue(original, Box(u"teal"));
  ReflectionUtilities::GetProperty(*circle, u"Radius")->SetValue(original, Box(2.5));
  ReflectionUtilities::GetProperty(*circle, u"Handle")->SetValue(original, Box(u"h-7"));
  ReflectionUtilities::GetProperty(*circle, u"Name")->SetValue(copy, Box(u"copy"));
  ShowBrowsable("original", original);
  ShowBrowsable("copy    ", copy);
  // Only what is modified on the original, browsable and writable is copied: Colour and
  // Radius; not Handle (not browsable), Area or Creator (read-only), nor Name (unmodified).
  ReflectionUtilities::CopyModifiedProperties(original, copy);
  ShowBrowsable("copied  ", copy);

  const Sticker sticker;
  tour::Out(u"A circle made by the plug-in was created by " +
            ToString(ReflectionUtilities::GetProperty(*circle, u"Creator")->GetValue(original)) +
            u"; a sticker made here by " + sticker.Creator()->Name() + u"\n");
}

}  // namespace

TOUR_CHAPTER(45, "Reflection: plug-ins, properties and who is creating", ReflectionChapter);
