// The table of the loaded modules' code segments, which loading by name and, in reflection, the
// stack frames share: core offers it to the rooms above it inside the platform module.
#pragma once

#include <cstdint>
#include <vector>

#include "brackenmoor/platform/core/assembly.h"

namespace brackenmoor::platform::detail {

/// The code segments of the loaded modules, sorted by address, as they were when the loader's
/// counters of added and removed modules had the values kept here. Never destroyed: each table
/// keeps the one it replaced, which frames of older snapshots may still point at.
struct ModuleTable {
  struct Segment {
    std::uintptr_t begin;
    std::uintptr_t end;
    const Assembly* assembly;
  };
  unsigned long long adds = 0;
  unsigned long long subs = 0;
  std::vector<Segment> segments;
  const ModuleTable* replaced = nullptr;

  /// The module whose code holds `address`, or null.
  const Assembly* Find(const void* address) const noexcept;
};

/// The table of the loaded modules as they are now: the last one made, or a new one when
/// modules were loaded or unloaded since. Safe from any thread, and from code that the loader
/// runs (static constructors): no lock is held while the loader is asked.
const ModuleTable* CurrentModuleTable();

}  // namespace brackenmoor::platform::detail
