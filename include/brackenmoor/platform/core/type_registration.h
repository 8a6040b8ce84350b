// TypeRegistration: registers a type described by a TypeBuilder when its module is loaded.
#pragma once

#include "brackenmoor/platform/core/detail/type_description.h"
#include "brackenmoor/platform/core/type_builder.h"

namespace brackenmoor::platform {

/// Registers a type for the module that holds this object. Define it as a static object in the
/// module that defines the class, so that loading the module registers the type. The first
/// registration of a class wins; later ones are ignored.
///
/// A registration is refused, and registers nothing, when its builder refused something (see
/// TypeBuilder) or when it would nest the type in itself (NestedIn the type itself, or closing
/// a cycle of types nested in each other, whichever of them is registered last). A static
/// object (a function's static object too) raises nothing: a refusal, like any other failure of its
/// registration, is recorded with its module, whose Assembly::GetTypes then raises
/// ReflectionTypeLoadException naming it, and loading the module goes on. An object made at run
/// time (on the stack or the heap) raises InvalidOperationException for a refusal.
class TypeRegistration {
 public:
  /// Registers the type that `builder` describes.
  template <class T>
  explicit TypeRegistration(const TypeBuilder<T>& builder) {
    detail::RegisterType(builder.Description(), this);
  }
  TypeRegistration(const TypeRegistration&) = delete;
  TypeRegistration& operator=(const TypeRegistration&) = delete;
};

}  // namespace brackenmoor::platform
