#include "assembly_b.h"

namespace assembly_b {

std::shared_ptr<assembly_a::Creation> MakeCreation() {
  // Not std::make_shared: its code is a template that every module instantiates, and the
  // loader runs one copy of it for all, which need not be B's.
  std::shared_ptr<assembly_a::Creation> creation(new assembly_a::Creation());
  return creation;
}

const assembly_a::Assembly* CreatorOfLocal() {
  const assembly_a::Creation creation;
  return creation.Creator();
}

brackenmoor::platform::StackTrace SnapshotThroughA() {
  auto trace = assembly_a::Snapshot();
  return trace;
}

void ThrowThroughA() {
  // No code follows the call, so its return address lies past the end of this function.
  assembly_a::ThrowSnapshot();
}

const void* ModuleAddress() {
  return reinterpret_cast<const void*>(&MakeCreation);
}

}  // namespace assembly_b
