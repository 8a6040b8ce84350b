/*
 * Checks the run-time descriptions of classes (Type) and of the modules that hold them (Assembly),
 * using a widgets module, the platform itself and the test program. Identity is tested by address,
 * since one Type stands for a class and one Assembly for a module, however they are looked up. A
 * registration outlives the statement that makes it, so the tests that make or refuse one use
 * classes local to themselves and do not disturb each other. The last test derives module names
 * from file names and then holds loaded modules to the same rule.
 */
#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/type.h"
#include "widgets.h"

namespace brackenmoor::platform {
namespace {

// Searches by address, so a hit means this very Type object and not one with an equal name. The
// list is kept in a local so that both iterators belong to one sequence, even if GetTypes builds a
// new one on each call.
bool Lists(const Assembly& assembly, const Type& type) {
  const auto types = assembly.GetTypes();
  return std::find(types.begin(), types.end(), &type) != types.end();
}

TEST(Type, ARegisteredTypeReportsItsModuleNameBaseAndVisibility) {
  const Type& widget = Type::Of<widgets::Widget>();
  const Type& gadget = Type::Of<widgets::Gadget>();
  const Assembly& module = widget.Assembly();

  EXPECT_EQ(module.Name(), u"brackenmoor-test-widgets");
  // Of answers with a pointer because an address may lie in no module; a Type gives its module by
  // reference.
  EXPECT_EQ(&module, Assembly::Of(widgets::ModuleAddress()));
  EXPECT_EQ(&gadget.Assembly(), &module);
  EXPECT_EQ(widget.FullName(), u"widgets::Widget");
  EXPECT_EQ(widget.Name(), u"Widget");
  EXPECT_EQ(gadget.BaseType(), &widget);
  EXPECT_EQ(widget.BaseType(), &Type::Of<Object>());
  EXPECT_TRUE(widget.IsRegistered());
  EXPECT_TRUE(widget.IsPublic());
  EXPECT_FALSE(widget.IsNested());
  EXPECT_TRUE(Lists(module, widget));
  EXPECT_TRUE(Lists(module, gadget));
  // Being the base of Widget does not bring Object into this list: it lies in the platform module.
  EXPECT_FALSE(Lists(module, Type::Of<Object>()));
}

TEST(Type, NestedAndNonPublicTypesAreNotPublic) {
  const Type& part = Type::Of<widgets::Widget::Part>();
  EXPECT_EQ(part.FullName(), u"widgets::Widget::Part");
  EXPECT_EQ(part.Name(), u"Part");
  // A public nested type answers yes to IsNestedPublic and no to IsPublic, so code that wants
  // either kind has to ask both.
  EXPECT_TRUE(part.IsNested());
  EXPECT_TRUE(part.IsNestedPublic());
  EXPECT_FALSE(part.IsPublic());
  EXPECT_EQ(part.DeclaringType(), &Type::Of<widgets::Widget>());

  const Type& internal = Type::Of<widgets::Internal>();
  EXPECT_FALSE(internal.IsPublic());
  EXPECT_FALSE(internal.IsNested());
}

TEST(Type, AnObjectsTypeIsItsExactRuntimeType) {
  // Both objects are held as ObjectRef, so GetType has to go by the object and not by the type of
  // the handle.
  const ObjectRef gadget = std::make_shared<widgets::Gadget>();
  const ObjectRef widget = std::make_shared<widgets::Widget>();
  EXPECT_EQ(&gadget->GetType(), &Type::Of<widgets::Gadget>());
  EXPECT_EQ(&widget->GetType(), &Type::Of<widgets::Widget>());
  EXPECT_NE(&gadget->GetType(), &widget->GetType());
  EXPECT_EQ(gadget->ToString(), u"widgets::Gadget");
}

TEST(Type, AssignabilityFollowsTheRegisteredBases) {
  const Type& object = Type::Of<Object>();
  const Type& widget = Type::Of<widgets::Widget>();
  const Type& gadget = Type::Of<widgets::Gadget>();
  EXPECT_TRUE(widget.IsAssignableFrom(gadget));
  EXPECT_TRUE(object.IsAssignableFrom(gadget));
  EXPECT_TRUE(widget.IsAssignableFrom(widget));
  EXPECT_FALSE(gadget.IsAssignableFrom(widget));
  EXPECT_TRUE(gadget.IsSubclassOf(object));
  // A type is assignable from itself but is not its own subclass.
  EXPECT_FALSE(widget.IsSubclassOf(widget));
}

TEST(Type, ThePlatformsTypesLieInThePlatformModule) {
  const Assembly& platform = Type::Of<Type>().Assembly();
  EXPECT_EQ(platform.Name(), u"brackenmoor-platform");
  EXPECT_EQ(&Type::Of<Object>().Assembly(), &platform);
  EXPECT_EQ(&Type::Of<String>().Assembly(), &platform);
  EXPECT_EQ(&Type::Of<CollectionBase>().Assembly(), &platform);
  EXPECT_EQ(Type::Of<CollectionBase>().FullName(), u"brackenmoor::platform::CollectionBase");
  EXPECT_TRUE(Lists(platform, Type::Of<String>()));
  EXPECT_TRUE(Lists(platform, Type::Of<ArgumentNullException>()));
  EXPECT_EQ(Type::Of<ArgumentNullException>().BaseType(), &Type::Of<ArgumentException>());
  EXPECT_EQ(Assembly::Of(reinterpret_cast<const void*>(&ToUtf8)), &platform);
}

TEST(Type, AnUnregisteredClassIsDescribedFromItsCppName) {
  struct Local : Object {};
  // The temporary is gone after this line, but the reference stays good: the Type belongs to the
  // class and not to the object.
  const Type& type = Local().GetType();
  EXPECT_FALSE(type.IsRegistered());
  // Local does derive from Object in C++; without a registration that base is not known, so none
  // is reported.
  EXPECT_EQ(type.BaseType(), nullptr);
  EXPECT_NE(type.FullName().find(u"Local"), std::u16string::npos);
  EXPECT_EQ(&type, &Type::Of<Local>());
  // The test program itself holds the type information.
  EXPECT_EQ(&type.Assembly(), Assembly::Of(reinterpret_cast<const void*>(&Lists)));
}

TEST(Type, ConcurrentLookupsAgreeOnOneTypePerClass) {
  struct Fresh : Object {};
  // Sized up front and not grown afterwards, so the reference each thread captures stays valid.
  // Each thread writes its own element, and the joins below come before the reads, so no lock is
  // needed.
  std::vector<const Type*> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen)
    threads.emplace_back([&slot] { slot = &Type::Of<Fresh>(); });
  for (auto& thread : threads)
    thread.join();
  for (const Type* type : seen)
    EXPECT_EQ(type, seen.front());
}

TEST(TypeRegistration, ANestingCycleIsRefusedByTheRegistrationThatWouldCloseIt) {
  // Registered at run time (not by a module's static object): the refusal is raised.
  struct Itself : Object {};
  EXPECT_THROW(TypeRegistration{RegisterType<Itself>().NestedIn<Itself>()},
               InvalidOperationException);
  EXPECT_FALSE(Type::Of<Itself>().IsRegistered());

  // A chain of three, registered before the types they are nested in are: the last one closes
  // the cycle and is refused, naming the chain.
  struct First : Object {};
  struct Second : Object {};
  struct Third : Object {};
  // The TypeRegistration object is a temporary, yet the registration stays: the checks below still
  // find Second as the declaring type of First.
  TypeRegistration{RegisterType<First>().NestedIn<Second>()};
  TypeRegistration{RegisterType<Second>().NestedIn<Third>()};
  try {
    TypeRegistration{RegisterType<Third>().NestedIn<First>()};
    ADD_FAILURE() << "no error";
  } catch (const InvalidOperationException& e) {
    // The message has to hold the full name of each link; their order is left open.
    for (const Type* type : {&Type::Of<First>(), &Type::Of<Second>(), &Type::Of<Third>()})
      EXPECT_NE(e.Message().find(type->FullName()), std::u16string::npos) << ToUtf8(e.Message());
    EXPECT_NE(e.Message().find(u"nested in itself"), std::u16string::npos);
  }
  EXPECT_FALSE(Type::Of<Third>().IsRegistered());
  EXPECT_EQ(Type::Of<First>().DeclaringType(), &Type::Of<Second>());
  EXPECT_EQ(Type::Of<Second>().DeclaringType(), &Type::Of<Third>());
  // The refused nesting leaves no trace on Third, while the two accepted links above it stand.
  EXPECT_EQ(Type::Of<Third>().DeclaringType(), nullptr);

  // Refused, the registration took no effect: a sound one of the same type still may.
  TypeRegistration{RegisterType<Third>()};
  EXPECT_TRUE(Type::Of<Third>().IsRegistered());
}

TEST(Assembly, AnAddressOutsideEveryModuleHasNone) {
  int onTheStack = 0;
  EXPECT_EQ(Assembly::Of(&onTheStack), nullptr);
  EXPECT_EQ(Assembly::Of(nullptr), nullptr);
}

TEST(Assembly, AModuleFilesNameLosesItsLastSoWithTheVersionAndALibPrefix) {
  // Two steps are tested: the last ".so" goes when nothing or a dotted number follows it, then a
  // leading "lib" goes. So "libfoo.so.1.so" loses ".so" and "lib" and gives "foo.so.1". Neither
  // step may leave an empty name, which is why ".so" stays whole. An unrecognised ending does not
  // save the prefix: "libfoo.so.bak" gives "foo.so.bak".
  const struct {
    const char* file;
    std::u16string name;
  } cases[] = {
      {"libfoo.so", u"foo"},
      {"libplugin.solver.so", u"plugin.solver"},  // ".so" inside stays
      {"libplugin.solver.so.2", u"plugin.solver"},
      {"libfoo.so.1", u"foo"},
      {"libfoo.so.1.2.3", u"foo"},
      {"/usr/lib/x86_64-linux-gnu/libfoo.so.6", u"foo"},  // the folders play no part
      {"dir.so/libfoo.so", u"foo"},
      {"foo.so", u"foo"},  // no "lib"
      {"foo.so.1.2", u"foo"},
      {"libfoo.so.so", u"foo.so"},       // only the last ".so"
      {"libfoo.so.1.so", u"foo.so.1"},   // the version is not taken off on its own
      {"libfoo.sox", u"foo.sox"},        // not a ".so" at the end
      {"libfoo.so.bak", u"foo.so.bak"},  // not a version
      {"libfoo.so.", u"foo.so."},
      {"libfoo.so.1.", u"foo.so.1."},
      {"libfoo.so..1", u"foo.so..1"},
      {"libfoo.so.1a", u"foo.so.1a"},
      {"libfoo.SO", u"foo.SO"},  // the suffix is lower case
      {"libfoo", u"foo"},        // a program whose name begins with "lib"
      {"foo", u"foo"},
      {"my tool", u"my tool"},
      {"lib.so", u"lib"},  // nothing would be left without "lib"
      {"lib", u"lib"},
      {"liblib.so", u"lib"},
      {"Libfoo.so", u"Libfoo"},
      {".so", u".so"},
      {"lib.so.1", u"lib"},
      {"libbrackenmoor-platform.so.0", u"brackenmoor-platform"},
  };
  for (const auto& [file, name] : cases)
    EXPECT_EQ(Assembly::NameOfModuleFile(file), name) << file;

  // The modules loaded here are named by the same rule.
  const Assembly& widgets = Type::Of<widgets::Widget>().Assembly();
  EXPECT_EQ(widgets.Name(), Assembly::NameOfModuleFile(widgets.Location()));
  const Assembly& core = Type::Of<Type>().Assembly();
  EXPECT_EQ(core.Name(), Assembly::NameOfModuleFile(core.Location()));
}

}  // namespace
}  // namespace brackenmoor::platform
