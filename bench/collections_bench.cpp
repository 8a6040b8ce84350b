// The bindable collections against their peers, with the same boxed items and the same hash and
// equality: the ordered set beside a plain std::vector + std::unordered_map index and
// tsl::ordered_set, and ListChanged delivery beside a loop over std::functions and
// boost::signals2. Prints the ratios after the runs.
#include <benchmark/benchmark.h>

#include <tsl/ordered_set.h>
#include <boost/signals2/signal.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "brackenmoor/common/binding_collection_base.h"
#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/core/box.h"

namespace {

using brackenmoor::common::BindingCollectionBase;
using brackenmoor::common::BindingList;
using brackenmoor::common::OrderedSet;
using brackenmoor::platform::Box;
using brackenmoor::platform::ListChangedEventArgs;
using brackenmoor::platform::ListChangedType;
using brackenmoor::platform::Object;
using brackenmoor::platform::ObjectRef;
using brackenmoor::platform::ObjectRefEqual;
using brackenmoor::platform::ObjectRefHash;

// Boxed integers 0, 1, 2, ...: the same objects for every peer.
const std::vector<ObjectRef>& Items(std::size_t count) {
  static std::vector<ObjectRef> items;
  while (items.size() < count)
    items.push_back(Box(static_cast<std::int32_t>(items.size())));
  return items;
}

// --- The three ordered sets, behind one small face --------------------------------------------

struct Ours {
  static constexpr const char* kName = "OrderedSet";
  OrderedSet set;
  void Add(const ObjectRef& item) { set.Add(item); }
  bool Contains(const ObjectRef& item) const { return set.Contains(item); }
  std::int32_t IndexOf(const ObjectRef& item) { return set.IndexOf(item); }
  void Remove(const ObjectRef& item) { set.Remove(item); }
  ObjectRef At(std::int32_t index) const { return set.Item(index); }
  std::int32_t Count() const { return set.Count(); }
};

// The plain standard-library way: a vector of items and a hash index from item to the position
// it was appended at, verified on use and searched for when stale (no renumbering on removal).
struct Baseline {
  static constexpr const char* kName = "vector+unordered_map";
  std::vector<ObjectRef> items;
  std::unordered_map<ObjectRef, std::int32_t, ObjectRefHash, ObjectRefEqual> index;
  void Add(const ObjectRef& item) {
    if (index.try_emplace(item, static_cast<std::int32_t>(items.size())).second)
      items.push_back(item);
  }
  bool Contains(const ObjectRef& item) const { return index.contains(item); }
  std::int32_t IndexOf(const ObjectRef& item) {
    const auto entry = index.find(item);
    if (entry == index.end())
      return -1;
    const auto position = static_cast<std::size_t>(entry->second);
    if (position < items.size() && ObjectRefEqual()(item, items[position]))
      return entry->second;
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ObjectRef& x) { return ObjectRefEqual()(item, x); });
    return entry->second =
               found == items.end() ? -1 : static_cast<std::int32_t>(found - items.begin());
  }
  void Remove(const ObjectRef& item) {
    if (index.erase(item) == 0)
      return;
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ObjectRef& x) { return ObjectRefEqual()(item, x); });
    if (found != items.end())
      items.erase(found);
  }
  ObjectRef At(std::int32_t i) const { return items[static_cast<std::size_t>(i)]; }
  std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
};

struct Tsl {
  static constexpr const char* kName = "tsl::ordered_set";
  tsl::ordered_set<ObjectRef, ObjectRefHash, ObjectRefEqual, std::allocator<ObjectRef>,
                   std::vector<ObjectRef>>
      set;
  void Add(const ObjectRef& item) { set.insert(item); }
  bool Contains(const ObjectRef& item) const { return set.count(item) != 0; }
  std::int32_t IndexOf(const ObjectRef& item) {
    const auto found = set.find(item);
    return found == set.end() ? -1 : static_cast<std::int32_t>(found - set.begin());
  }
  void Remove(const ObjectRef& item) { set.erase(item); }
  ObjectRef At(std::int32_t i) const { return set.nth(static_cast<std::size_t>(i))[0]; }
  std::int32_t Count() const { return static_cast<std::int32_t>(set.size()); }
};

template <class Set>
std::unique_ptr<Set> Filled(std::size_t count) {
  auto set = std::make_unique<Set>();
  for (const auto& item : std::span(Items(count)).first(count))
    set->Add(item);
  return set;
}

// A filled set that read-only benchmarks share, built once per kind and size.
template <class Set>
Set& Pristine(std::size_t count) {
  static std::map<std::size_t, std::unique_ptr<Set>> sets;
  auto& set = sets[count];
  if (!set)
    set = Filled<Set>(count);
  return *set;
}

// A walk over the items in a scattered order, so that lookups do not follow memory order.
std::size_t Scatter(std::size_t step, std::size_t count) {
  return (step * 2654435761u) % count;
}

template <class Set>
void AddNew(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  // The set grows by at most half its size before it is rebuilt, outside the timing.
  const std::size_t growth = std::max<std::size_t>(count / 2, 1000);
  const auto& items = Items(count + growth);
  auto set = Filled<Set>(count);
  std::size_t next = count;
  for (auto _ : state) {
    if (next == count + growth) {
      state.PauseTiming();
      set = Filled<Set>(count);
      next = count;
      state.ResumeTiming();
    }
    set->Add(items[next++]);
  }
}

template <class Set>
void AddDuplicate(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto& items = Items(count);
  Set& set = Pristine<Set>(count);
  std::size_t step = 0;
  for (auto _ : state)
    set.Add(items[Scatter(step++, count)]);
}

template <class Set, bool kHit>
void Contains(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto& items = Items(2 * count);
  const Set& set = Pristine<Set>(count);
  std::size_t step = 0;
  for (auto _ : state) {
    const std::size_t i = Scatter(step++, count) + (kHit ? 0 : count);
    benchmark::DoNotOptimize(set.Contains(items[i]));
  }
}

template <class Set>
void IndexOfExact(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto& items = Items(count);
  Set& set = Pristine<Set>(count);
  std::size_t step = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(set.IndexOf(items[Scatter(step++, count)]));
}

constexpr int kRemovals = 16;
constexpr std::size_t kProbes = 1000;

// IndexOf after kRemovals removals at the front: every remembered position behind them is too
// high. Each probe is met once before the timing (the repairing search), then looked up again.
// The prepared set is built once per kind and size, since the repairs are searches.
template <class Set>
void IndexOfAfterRemovals(benchmark::State& state) {
  struct Prepared {
    std::unique_ptr<Set> set;
    std::vector<ObjectRef> probes;
  };
  static std::map<std::size_t, Prepared> cache;
  const auto count = static_cast<std::size_t>(state.range(0));
  auto& prepared = cache[count];
  if (!prepared.set) {
    const auto& items = Items(count);
    prepared.set = Filled<Set>(count);
    for (int i = 0; i < kRemovals; ++i)
      prepared.set->Remove(items[static_cast<std::size_t>(i)]);
    for (std::size_t i = 0; i < kProbes; ++i)
      prepared.probes.push_back(items[kRemovals + Scatter(i, count - kRemovals)]);
    for (const auto& probe : prepared.probes)
      prepared.set->IndexOf(probe);
  }
  std::size_t step = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(prepared.set->IndexOf(prepared.probes[step++ % kProbes]));
}

// The first meeting of a stale position: the search that repairs it (the set's own cost only;
// the peers keep exact positions by paying at removal).
void IndexOfFirstMeeting(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto& items = Items(count);
  auto set = Filled<Ours>(count);
  std::size_t step = 0;
  for (auto _ : state) {
    if (step % kProbes == 0) {
      // One more removal at the front makes every remembered position stale again.
      state.PauseTiming();
      const ObjectRef front = set->At(0);
      set->Remove(front);
      set->Add(front);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(set->IndexOf(items[Scatter(step++, count)]));
  }
}

enum class Where { kFront, kMiddle, kBack };

template <class Set, Where kWhere>
void Remove(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  auto set = Filled<Set>(count);
  constexpr std::size_t kBatch = 64;
  std::vector<ObjectRef> removed;
  for (auto _ : state) {
    if (removed.size() == kBatch) {
      state.PauseTiming();  // put the items back, so the set keeps its size
      for (const auto& item : removed)
        set->Add(item);
      removed.clear();
      state.ResumeTiming();
    }
    const std::int32_t n = set->Count();
    ObjectRef item = set->At(kWhere == Where::kFront    ? 0
                             : kWhere == Where::kMiddle ? n / 2
                                                        : n - 1);
    set->Remove(item);
    removed.push_back(std::move(item));
  }
}

// --- Delivery of ListChanged ------------------------------------------------------------------

// Raises a record through the collection's gate, as its hooks do.
class Raiser : public BindingCollectionBase {
 public:
  void Raise(const ListChangedEventArgs& e) { OnListChanged(e); }
};

const ListChangedEventArgs kRecord(ListChangedType::ItemChanged, 3);

void DeliveryOurs(benchmark::State& state) {
  Raiser collection;
  std::int64_t calls = 0;
  for (int i = 0; i < state.range(0); ++i) {
    collection.SubscribeListChanged(
        [&calls](Object&, const ListChangedEventArgs& e) { calls += e.NewIndex(); });
  }
  for (auto _ : state) {
    collection.Raise(kRecord);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(calls);
}

void DeliveryFunctionLoop(benchmark::State& state) {
  Raiser sender;
  std::int64_t calls = 0;
  std::vector<std::function<void(Object&, const ListChangedEventArgs&)>> handlers;
  for (int i = 0; i < state.range(0); ++i)
    handlers.emplace_back(
        [&calls](Object&, const ListChangedEventArgs& e) { calls += e.NewIndex(); });
  for (auto _ : state) {
    for (const auto& handler : handlers)
      handler(sender, kRecord);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(calls);
}

void DeliverySignals2(benchmark::State& state) {
  Raiser sender;
  std::int64_t calls = 0;
  boost::signals2::signal<void(Object&, const ListChangedEventArgs&)> signal;
  for (int i = 0; i < state.range(0); ++i)
    signal.connect([&calls](Object&, const ListChangedEventArgs& e) { calls += e.NewIndex(); });
  for (auto _ : state) {
    signal(sender, kRecord);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(calls);
}

// A change without subscribers against a plain append; both start again every 1024 items.
void AppendBindingList(benchmark::State& state) {
  const auto& items = Items(1024);
  BindingList list;
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == items.size()) {
      list.Clear();
      next = 0;
    }
    list.Add(items[next++]);
  }
}

// The hooked list base alone: the same append, with no notification behind its hooks.
class PlainList : public brackenmoor::platform::CollectionBase {
 public:
  using CollectionBase::List;
};

void AppendCollectionBase(benchmark::State& state) {
  const auto& items = Items(1024);
  PlainList list;
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == items.size()) {
      list.Clear();
      next = 0;
    }
    list.List().Add(items[next++]);
  }
}

void AppendVector(benchmark::State& state) {
  const auto& items = Items(1024);
  std::vector<ObjectRef> list;
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == items.size()) {
      list.clear();
      next = 0;
    }
    list.push_back(items[next++]);
    benchmark::ClobberMemory();
  }
}

// --- Registration and the ratio table ----------------------------------------------------------

const std::int64_t kSizes[] = {1000, 100000, 1000000};

template <class Set>
void RegisterSet() {
  const std::string peer = Set::kName;
  const std::pair<const char*, void (*)(benchmark::State&)> operations[] = {
      {"Add/new", &AddNew<Set>},
      {"Add/duplicate", &AddDuplicate<Set>},
      {"Contains/hit", &Contains<Set, true>},
      {"Contains/miss", &Contains<Set, false>},
      {"IndexOf/exact", &IndexOfExact<Set>},
      {"IndexOf/after16removals", &IndexOfAfterRemovals<Set>},
      {"Remove/front", &Remove<Set, Where::kFront>},
      {"Remove/middle", &Remove<Set, Where::kMiddle>},
      {"Remove/back", &Remove<Set, Where::kBack>},
  };
  for (const auto& [operation, function] : operations) {
    for (const auto size : kSizes)
      benchmark::RegisterBenchmark((peer + "/" + operation).c_str(), function)->Arg(size);
  }
}

// Collects the time per iteration of every run, to print ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> times;  // nanoseconds per iteration
};

void PrintRatios(const std::map<std::string, double>& t) {
  const auto at = [&](const std::string& name) {
    const auto found = t.find(name);
    return found == t.end() ? -1.0 : found->second;
  };
  std::printf("\nOrdered set, time per operation (ns) and ratios\n");
  std::printf("%-26s %9s %12s %12s %12s %10s %10s\n", "operation", "size", "OrderedSet",
              "vector+map", "tsl", "ours/base", "ours/tsl");
  for (const char* op :
       {"Add/new", "Add/duplicate", "Contains/hit", "Contains/miss", "IndexOf/exact",
        "IndexOf/after16removals", "Remove/front", "Remove/middle", "Remove/back"}) {
    for (const auto size : kSizes) {
      const std::string suffix = std::string("/") + op + "/" + std::to_string(size);
      const double ours = at(std::string(Ours::kName) + suffix);
      const double base = at(std::string(Baseline::kName) + suffix);
      const double tsl = at(std::string(Tsl::kName) + suffix);
      if (ours < 0 || base < 0 || tsl < 0)
        continue;
      std::printf("%-26s %9lld %12.1f %12.1f %12.1f %10.2f %10.2f\n", op,
                  static_cast<long long>(size), ours, base, tsl, ours / base, ours / tsl);
    }
  }
  for (const auto size : kSizes) {
    const double first = at("OrderedSet/IndexOf/firstMeeting/" + std::to_string(size));
    if (first >= 0)
      std::printf(
          "IndexOf, first meeting of a stale position (the repairing search), %lld items: "
          "%.1f ns\n",
          static_cast<long long>(size), first);
  }

  const double append = at("Append/BindingList/0subscribers");
  const double hooked = at("Append/CollectionBase");
  const double plain = at("Append/std::vector");
  if (append > 0 && hooked > 0 && plain > 0) {
    std::printf(
        "\nA change without subscribers: BindingList::Add %.1f ns; the list base's own "
        "append %.1f ns (ratio %.2f); vector::push_back %.1f ns (ratio %.2f, goal <= 2)\n",
        append, hooked, append / hooked, plain, append / plain);
  }

  std::printf("\nListChanged delivery (ns per change)\n%-22s", "subscribers");
  const char* peers[] = {"BindingCollectionBase", "std::function loop", "boost::signals2"};
  const char* keys[] = {"Delivery/BindingCollectionBase/", "Delivery/FunctionLoop/",
                        "Delivery/Signals2/"};
  for (int s : {0, 1, 8, 64})
    std::printf(" %10d", s);
  std::printf(" %12s %14s\n", "fixed", "per subscriber");
  double perSubscriber[3] = {};
  double total[3][4] = {};
  for (int p = 0; p < 3; ++p) {
    std::printf("%-22s", peers[p]);
    int column = 0;
    for (int s : {0, 1, 8, 64}) {
      total[p][column] = at(std::string(keys[p]) + std::to_string(s));
      std::printf(" %10.1f", total[p][column++]);
    }
    perSubscriber[p] = (total[p][3] - total[p][1]) / 63.0;
    std::printf(" %12.1f %14.2f\n", total[p][0], perSubscriber[p]);
  }
  std::printf("per subscriber, ours / std::function loop: %.2f (goal <= 2)\n",
              perSubscriber[0] / perSubscriber[1]);
  std::printf(
      "whole delivery, ours / boost::signals2 at 1, 8, 64 subscribers: %.2f %.2f %.2f "
      "(goal < 1)\n",
      total[0][1] / total[2][1], total[0][2] / total[2][2], total[0][3] / total[2][3]);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RegisterSet<Ours>();
  RegisterSet<Baseline>();
  RegisterSet<Tsl>();
  for (const auto size : kSizes)
    benchmark::RegisterBenchmark("OrderedSet/IndexOf/firstMeeting", &IndexOfFirstMeeting)
        ->Arg(size);
  benchmark::RegisterBenchmark("Append/BindingList/0subscribers", &AppendBindingList);
  benchmark::RegisterBenchmark("Append/CollectionBase", &AppendCollectionBase);
  benchmark::RegisterBenchmark("Append/std::vector", &AppendVector);
  for (int subscribers : {0, 1, 8, 64}) {
    benchmark::RegisterBenchmark("Delivery/BindingCollectionBase", &DeliveryOurs)->Arg(subscribers);
    benchmark::RegisterBenchmark("Delivery/FunctionLoop", &DeliveryFunctionLoop)->Arg(subscribers);
    benchmark::RegisterBenchmark("Delivery/Signals2", &DeliverySignals2)->Arg(subscribers);
  }
  // The items and the shared sets are made before any timing, in the same order for every
  // kind, so that no kind finds the heap in a better state than another.
  Items(2 * static_cast<std::size_t>(kSizes[2]) + 1000);
  for (const auto size : kSizes) {
    Pristine<Tsl>(static_cast<std::size_t>(size));
    Pristine<Baseline>(static_cast<std::size_t>(size));
    Pristine<Ours>(static_cast<std::size_t>(size));
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter.times);
  benchmark::Shutdown();
  return 0;
}
