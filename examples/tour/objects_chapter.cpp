// Items, boxing and the types and modules behind them.
#include "tour.h"

namespace {

using namespace brackenmoor::platform;

void ObjectsChapter() {
  const ObjectRef answer = Box(42);
  const ObjectRef again = Box(42);
  const ObjectRef name = Box(u"Brackenmoor");
  // boolalpha stays set on std::cout, so bools printed later, in other chapters too, also appear
  // as true or false.
  std::cout << "Box(42) equals another Box(42): " << std::boolalpha << Equals(answer, again)
            << ", same hash: " << (GetHashCode(answer) == GetHashCode(again)) << "\n";
  std::cout << "null equals only null: " << Equals(nullptr, nullptr) << " / "
            << Equals(answer, nullptr) << "\n";
  std::cout << "Box(2.5) reads " << ToUtf8(Box(2.5)->ToString()) << ", Unbox<int> gives "
            << Unbox<int>(answer) << "\n";
  try {
    // The result is dropped on purpose: the box holds a text, and unboxing checks the type instead
    // of converting, so the call throws.
    Unbox<int>(name);
  } catch (const InvalidCastException& error) {
    std::cout << "Unbox<int> of a text: " << error.what() << "\n";
  }

  const Type& type = name->GetType();
  tour::Out(u"The text's type is " + type.FullName() + u", based on " +
            type.BaseType()->FullName() + u", from the module " + type.Assembly().Name() + u"\n");
  const Assembly& core = Type::Of<Type>().Assembly();
  tour::Out(u"The core library " + core.Name() + u" registers ");
  std::cout << core.GetTypes().size() << " types, among them:";
  int shown = 0;
  for (const Type* t : core.GetTypes()) {
    // The comparison uses the count before the increment: 0 to 4 print five names, and the sixth
    // type ends the loop. A shorter list would simply run out.
    if (shown++ == 5)
      break;
    tour::Out(u" " + std::u16string(t->Name()));
  }
  std::cout << " ...\n";
}

}  // namespace

// main runs chapters in ascending order, so 10 puts this one ahead of the lists chapter's 20.
TOUR_CHAPTER(10, "Objects, boxing and types", ObjectsChapter);
