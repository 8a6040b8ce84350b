// The table of the loaded modules' code segments: which module holds a code address, and which
// modules are loaded.
#include "platform/core/module_table.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <mutex>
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

const ModuleTable* MakeTable() {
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

// Made again only when the loader's counters moved. Tables replaced stay allocated, since
// frames of older snapshots still point at them.
const ModuleTable* CurrentModuleTable() {
  static std::atomic<const ModuleTable*> current{nullptr};
  static std::mutex* const mutex = new std::mutex;
  static auto* const retired = new std::vector<const ModuleTable*>;
  const LoaderCounters counters = ReadCounters();
  const ModuleTable* table = current.load(std::memory_order_acquire);
  if (table != nullptr && table->adds == counters.adds && table->subs == counters.subs)
    return table;
  std::lock_guard lock(*mutex);
  table = current.load(std::memory_order_relaxed);
  if (table == nullptr || table->adds != counters.adds || table->subs != counters.subs) {
    if (table != nullptr)
      retired->push_back(table);
    table = MakeTable();
    current.store(table, std::memory_order_release);
  }
  return table;
}

}  // namespace brackenmoor::platform::detail
