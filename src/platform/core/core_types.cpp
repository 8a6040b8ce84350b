// The core room's public types, registered so that the core library's types can be listed.
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/formattable.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::platform {

namespace {

// These constants register their types while the module's static objects are constructed. A
// registration that fails there is not raised: it is recorded with the assembly and comes out
// later, when GetTypes() throws. Object names no base, so its BaseType() is null and walks along
// the base types end here.
const TypeRegistration kObject{RegisterType<Object>(u"brackenmoor::platform::Object")};
const TypeRegistration kType{RegisterType<Type>(u"brackenmoor::platform::Type")};
const TypeRegistration kAssembly{RegisterType<Assembly>(u"brackenmoor::platform::Assembly")};

// The name is given outright because a registration without one takes the demangled C++ name of
// its type. Base<Object>() is what makes Object's IsAssignableFrom() true for the type: that test
// follows registered bases, not C++ inheritance.
const TypeRegistration kBoolean{
    RegisterType<Boolean>(u"brackenmoor::platform::Boolean").Base<Object>()};
const TypeRegistration kChar{RegisterType<Char>(u"brackenmoor::platform::Char").Base<Object>()};
const TypeRegistration kSByte{RegisterType<SByte>(u"brackenmoor::platform::SByte").Base<Object>()};
const TypeRegistration kByte{RegisterType<Byte>(u"brackenmoor::platform::Byte").Base<Object>()};
const TypeRegistration kInt16{RegisterType<Int16>(u"brackenmoor::platform::Int16").Base<Object>()};
const TypeRegistration kUInt16{
    RegisterType<UInt16>(u"brackenmoor::platform::UInt16").Base<Object>()};
const TypeRegistration kInt32{RegisterType<Int32>(u"brackenmoor::platform::Int32").Base<Object>()};
const TypeRegistration kUInt32{
    RegisterType<UInt32>(u"brackenmoor::platform::UInt32").Base<Object>()};
const TypeRegistration kInt64{RegisterType<Int64>(u"brackenmoor::platform::Int64").Base<Object>()};
const TypeRegistration kUInt64{
    RegisterType<UInt64>(u"brackenmoor::platform::UInt64").Base<Object>()};
const TypeRegistration kDouble{
    RegisterType<Double>(u"brackenmoor::platform::Double").Base<Object>()};
const TypeRegistration kString{
    RegisterType<String>(u"brackenmoor::platform::String").Base<Object>()};

// No name is passed from here on, so the full name is the demangled one. Without a Base these
// types are not assignable to Object as far as the registry can tell.
const TypeRegistration kIEnumerable{RegisterType<IEnumerable>()};
const TypeRegistration kIEnumerator{RegisterType<IEnumerator>()};
const TypeRegistration kSpanEnumerable{RegisterType<SpanEnumerable>()};
const TypeRegistration kIFormattable{RegisterType<IFormattable>()};

// The root of the registered exceptions; the std classes they also derive from do not appear in
// the registry.
const TypeRegistration kException{RegisterType<Exception>()};
const TypeRegistration kArgumentException{RegisterType<ArgumentException>().Base<Exception>()};
// Two steps lead to the root: ArgumentNullException, ArgumentException, Exception. GetTypes()
// walks such a chain and leaves out a type that has an unregistered base, so a new exception's
// base needs its own registration. Their order is free, since a base not yet registered gets a
// provisional Type that its own registration completes.
const TypeRegistration kArgumentNullException{
    RegisterType<ArgumentNullException>().Base<ArgumentException>()};
const TypeRegistration kArgumentOutOfRangeException{
    RegisterType<ArgumentOutOfRangeException>().Base<ArgumentException>()};
const TypeRegistration kFormatException{RegisterType<FormatException>().Base<Exception>()};
const TypeRegistration kOverflowException{RegisterType<OverflowException>().Base<Exception>()};
const TypeRegistration kNotSupportedException{
    RegisterType<NotSupportedException>().Base<Exception>()};
const TypeRegistration kInvalidOperationException{
    RegisterType<InvalidOperationException>().Base<Exception>()};
const TypeRegistration kInvalidCastException{
    RegisterType<InvalidCastException>().Base<Exception>()};
const TypeRegistration kIOException{RegisterType<IOException>().Base<Exception>()};
const TypeRegistration kFileNotFoundException{
    RegisterType<FileNotFoundException>().Base<IOException>()};
const TypeRegistration kBadImageFormatException{
    RegisterType<BadImageFormatException>().Base<Exception>()};
const TypeRegistration kTypeLoadException{RegisterType<TypeLoadException>().Base<Exception>()};
// Registered beside TypeLoadException, not under it, so IsSubclassOf() between the two is false.
const TypeRegistration kReflectionTypeLoadException{
    RegisterType<ReflectionTypeLoadException>().Base<Exception>()};
const TypeRegistration kTargetException{RegisterType<TargetException>().Base<Exception>()};

}  // namespace
}  // namespace brackenmoor::platform
