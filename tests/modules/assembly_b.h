// Module B of the stack tests (libbrackenmoor-test-b.so): code that calls module A.
#pragma once

#include <memory>

#include "assembly_a.h"

#define ASSEMBLY_B_API __attribute__((visibility("default")))

namespace assembly_b {

/// Makes a Creation from B's code.
ASSEMBLY_B_API std::shared_ptr<assembly_a::Creation> MakeCreation();
/// Makes a Creation on B's stack and gives what it recorded.
ASSEMBLY_B_API const assembly_a::Assembly* CreatorOfLocal();
/// A snapshot taken by A's Snapshot, called from B.
ASSEMBLY_B_API brackenmoor::platform::StackTrace SnapshotThroughA();
/// Calls A's ThrowSnapshot as its very last instruction.
[[noreturn]] ASSEMBLY_B_API void ThrowThroughA();
/// An address inside the module.
ASSEMBLY_B_API const void* ModuleAddress();

}  // namespace assembly_b
