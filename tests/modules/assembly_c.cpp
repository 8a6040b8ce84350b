/*
 * Adds a boxed 1 through IList, so that the platform's code calls WatchedList::OnInsert, then
 * reads what that hook stored.
 */
#include "assembly_c.h"

#include "brackenmoor/platform/core/box.h"

namespace assembly_c {

const assembly_a::Assembly* InsertThroughPlatform(assembly_a::WatchedList& list) {
  static_cast<brackenmoor::platform::IList&>(list).Add(brackenmoor::platform::Box(1));
  return list.Inserter();
}

const void* ModuleAddress() {
  return reinterpret_cast<const void*>(&InsertThroughPlatform);
}

}  // namespace assembly_c
