// The table of the loaded modules' code segments: which module holds a code address, and which
// modules are loaded.
#include "platform/core/module_table.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace brackenmoor::platform::detail {

const Assembly* ModuleTable::Find(const void* address) const noexcept {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  auto next = std::upper_bound(segments.begin(), segments.end(), at,
                               [](std::uintptr_t a, const Segment& s) { return a < s.begin; });
  if (next == segments.begin())
    return nullptr;
  --next;
  return at < next->end ? next->assembly : nullptr;
}

namespace {

struct LoaderCounters {
  unsigned long long adds = 0;
  unsigned long long subs = 0;
};

LoaderCounters ReadCounters() {
  LoaderCounters counters;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* out = static_cast<LoaderCounters*>(data);
        out->adds = info->dlpi_adds;
        out->subs = info->dlpi_subs;
        return 1;  // the counters are the same in every entry: the first is enough
      },
      &counters);
  return counters;
}

ModuleTable* MakeTable() {
  struct Collected {
    ModuleTable* table;
    std::vector<std::uintptr_t> firstSegment;  // an address in each module, for its Assembly
    std::vector<std::size_t> owner;            // the module of each segment
  };
  auto* table = new ModuleTable;
  Collected collected{table, {}, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* c = static_cast<Collected*>(data);
        c->table->adds = info->dlpi_adds;
        c->table->subs = info->dlpi_subs;
        std::uintptr_t first = 0;
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const auto& header = info->dlpi_phdr[i];
          if (header.p_type != PT_LOAD || header.p_memsz == 0)
            continue;
          const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
          if (first == 0)
            first = begin;
          if ((header.p_flags & PF_X) == 0)
            continue;
          c->table->segments.push_back({begin, begin + header.p_memsz, nullptr});
          c->owner.push_back(c->firstSegment.size());
        }
        c->firstSegment.push_back(first);
        return 0;
      },
      &collected);
  // Assemblies are found outside the iteration, which holds the loader's lock.
  std::vector<const Assembly*> assemblies;
  assemblies.reserve(collected.firstSegment.size());
  for (const std::uintptr_t address : collected.firstSegment)
    assemblies.push_back(address == 0 ? nullptr
                                      : Assembly::Of(reinterpret_cast<const void*>(address)));
  for (std::size_t i = 0; i < table->segments.size(); ++i)
    table->segments[i].assembly = assemblies[collected.owner[i]];
  std::sort(table->segments.begin(), table->segments.end(),
            [](const auto& a, const auto& b) { return a.begin < b.begin; });
  return table;
}

}  // namespace

// Made again only when the loader's counters moved. No lock is held while a table is made: the
// making asks the loader (its walks of the modules), which may wait for the loader's locks, and
// code that runs under those (a static constructor of a module being loaded) takes snapshots
// too. Threads that find the table out of date each make one and publish it unless a table at
// least as recent was published meanwhile. Tables replaced stay allocated, since frames of older
// snapshots still point at them; each keeps the one it replaced.
const ModuleTable* CurrentModuleTable() {
  static std::atomic<const ModuleTable*> current{nullptr};
  const LoaderCounters counters = ReadCounters();
  const auto isCurrent = [&counters](const ModuleTable* table) {
    return table != nullptr && table->adds == counters.adds && table->subs == counters.subs;
  };
  const ModuleTable* published = current.load(std::memory_order_acquire);
  if (isCurrent(published))
    return published;
  ModuleTable* made = MakeTable();
  // The counters only grow: a table whose counters are no smaller describes a later state.
  const auto isNoOlder = [made](const ModuleTable* table) {
    return table != nullptr && table->adds >= made->adds && table->subs >= made->subs;
  };
  for (;;) {
    if (isNoOlder(published)) {
      delete made;
      return published;
    }
    made->replaced = published;
    if (current.compare_exchange_weak(published, made, std::memory_order_acq_rel,
                                      std::memory_order_acquire))
      return made;
  }
}

}  // namespace brackenmoor::platform::detail
