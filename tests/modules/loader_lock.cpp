// A module whose static initialisation asks which module instantiates it, as a component that
// records its creator does; it runs inside dlopen, while the loader holds its lock. No types
// are registered, so the module can be unloaded and loaded again.
#include "brackenmoor/common/reflection_utilities.h"

namespace {

const brackenmoor::platform::Assembly* const kCreator =
    brackenmoor::common::ReflectionUtilities::GetInstantiatingAssembly();

}  // namespace

/// The module that GetInstantiatingAssembly named while this one was being loaded.
extern "C" __attribute__((visibility("default"))) const brackenmoor::platform::Assembly*
brackenmoor_test_loader_lock_creator() {
  return kCreator;
}
