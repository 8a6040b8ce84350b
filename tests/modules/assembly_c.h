// Module C of the stack tests (libbrackenmoor-test-c.so): code that calls into the platform,
// which calls module A.
#pragma once

#include "assembly_a.h"

#define ASSEMBLY_C_API __attribute__((visibility("default")))

namespace assembly_c {

/// Adds an item to `list` through the platform's list contract; gives whom A's hook saw.
ASSEMBLY_C_API const assembly_a::Assembly* InsertThroughPlatform(assembly_a::WatchedList& list);
/// An address inside the module.
ASSEMBLY_C_API const void* ModuleAddress();

}  // namespace assembly_c
