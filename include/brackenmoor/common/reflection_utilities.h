// ReflectionUtilities: tolerant loading of modules by name, property lookup by name, copying the
// modified properties of one component onto another, and the module that is creating an object.
//
//   const Assembly* plugin = ReflectionUtilities::LoadAssembly(u"widgets");   // null on failure
//   const PropertyInfo* name = ReflectionUtilities::GetProperty(Type::Of<Widget>(), u"Name");
//   ReflectionUtilities::CopyModifiedProperties(original, copy);
//
//   Widget::Widget() : _creator(ReflectionUtilities::GetInstantiatingAssembly()) {}
#pragma once

#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/reflection/property_info.h"

namespace brackenmoor::common {

/// Stateless operations over the platform's reflection and component descriptions. They keep
/// nothing between calls and may be called from any number of threads at once.
class BRACKENMOOR_COMMON_API ReflectionUtilities final {
 public:
  /// The module that platform::Assembly::Load loads for `name` (passed unchanged), or null
  /// when the load fails for any reason: a null, empty or malformed name (a path, "..", a NUL),
  /// a name that no module answers, a file that is not a module. Raises nothing; a thread's
  /// cancellation (its forced unwinding) is not stopped here but passes on to the caller. A
  /// module that is already loaded gives its handle, the same on every call. A module whose
  /// static registrations are refused loads all the same and gives its handle; its GetTypes
  /// raises ReflectionTypeLoadException naming the refusals.
  static const platform::Assembly* LoadAssembly(platform::TextView name);

  /// The first public instance property of `type`, in the order of
  /// Type::GetProperties(Instance | Public | GetProperty) (the type's own properties in the
  /// order registered, then each base type's), whose name equals `propertyName` exactly: same
  /// length, same 16-bit characters, case-sensitive. Null when none does; a null
  /// `propertyName` equals no name. A base's property hidden by a derived one of the same name
  /// is never returned, and a shared name raises nothing.
  static const platform::PropertyInfo* GetProperty(const platform::Type& type,
                                                   platform::TextView propertyName);

  /// Copies onto `dst` each property of `src` that is browsable, writable and modified on `src`
  /// (its value needs persisting), through the property descriptors that
  /// TypeDescriptor::GetProperties gives for `src`, in their order. The value passes as read:
  /// an object is shared, not duplicated. The tests run in the order browsable, read-only,
  /// persisted; a failure to read or write one property is dropped and the copy goes on, but a
  /// failure in listing or walking the descriptors or in a test ends the copy and passes to the
  /// caller (the properties copied before it stay copied). Raises ArgumentNullException for a
  /// null `src`, then for a null `dst`, and ArgumentException when the runtime types of `src`
  /// and `dst` are not the same type (a derived type is another type), before anything is read
  /// or written.
  static void CopyModifiedProperties(const platform::ObjectRef& src,
                                     const platform::ObjectRef& dst);

  /// The module of the first frame of the calling thread's stack, from the caller of the
  /// function that calls this one outward, that lies outside the core library (the platform
  /// module, the assembly of platform::Type); null when there is none. Frames of the core
  /// library are passed over; those of this library and of every other module are not.
  ///
  /// Call it from the member that wants to know who is calling it, typically a constructor:
  /// that member (frame 1) and its caller (frame 2) must each have a frame of their own when
  /// the call is made. So the member is defined out of line in a source file of its module
  /// (not in a header, not inlined), and neither the member's call of this function nor the
  /// caller's call of the member is the last thing that function does (`return f();` may
  /// become a jump that leaves no frame): keep the result in a member or a local and use it
  /// afterwards. Code of templates and inline functions that several modules instantiate
  /// (std::make_shared, for one) runs from the one copy that the dynamic loader chose, which
  /// may lie in another module: where the creating module matters, make the object in the
  /// module's own code (a `new` expression in one of its functions). See platform::StackTrace.
  static const platform::Assembly* GetInstantiatingAssembly();

 private:
  ReflectionUtilities();
};

}  // namespace brackenmoor::common
