// TypeRegistration: registers a type described by a TypeBuilder when its module is loaded.
#pragma once

#include "brackenmoor/platform/core/detail/type_description.h"
#include "brackenmoor/platform/core/type_builder.h"

namespace brackenmoor::platform {

/// Registers a type for the module that holds this object. Define it as a static object in the
/// module that defines the class, so that loading the module registers the type. The first
/// registration of a class wins; later ones are ignored.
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
