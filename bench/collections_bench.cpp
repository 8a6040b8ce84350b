// The bindable collections against their peers, with the same boxed items and the same hash and
// equality: the ordered set beside a plain std::vector + std::unordered_map index and
// tsl::ordered_set, and ListChanged delivery beside a loop over std::functions and
// boost::signals2. Ours and each peer run one after the other for every operation and size;
// the tables after the runs use the medians of the repetitions (--benchmark_repetitions).
#include <benchmark/benchmark.h>

#include <tsl/ordered_set.h>
#include <boost/signals2/signal.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "brackenmoor/common/binding_collection_base.h"
#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/core/box.h"
#include "ratio_reporter.h"

namespace {

using brackenmoor::common::BindingCollectionBase;
using brackenmoor::common::BindingList;
using brackenmoor::common::OrderedSet;
using brackenmoor::platform::Box;
using brackenmoor::platform::Int32;
using brackenmoor::platform::ListChangedEventArgs;
using brackenmoor::platform::ListChangedType;
using brackenmoor::platform::Object;
using brackenmoor::platform::ObjectRef;
using brackenmoor::platform::ObjectRefEqual;
using brackenmoor::platform::ObjectRefHash;

// The kinds of items: boxed 32-bit integers, boxed texts, and a user's class with its own
// Equals and GetHashCode.
enum class Kind { kInt32, kText, kUser };

// A user's class, compared by value as its author wrote it.
class Point final : public Object {
 public:
  Point(std::int32_t x, std::int32_t y) : _x(x), _y(y) {}
  bool Equals(const Object& other) const override {
    const auto* point = dynamic_cast<const Point*>(&other);
    return point != nullptr && point->_x == _x && point->_y == _y;
  }
  std::size_t GetHashCode() const override {
    std::size_t hash = std::hash<std::int32_t>()(_x);
    hash ^= std::hash<std::int32_t>()(_y) + 0x9e3779b9 + (hash << 6) + (hash >> 2);
    return hash;
  }

 private:
  std::int32_t _x;
  std::int32_t _y;
};

// The item number `i` of a kind: equal items for equal numbers.
template <Kind kKind>
ObjectRef MakeItem(std::size_t i) {
  const auto value = static_cast<std::int32_t>(i);
  if constexpr (kKind == Kind::kInt32) {
    return Box(value);
  } else if constexpr (kKind == Kind::kText) {
    const std::string digits = "item-" + std::to_string(value);
    return Box(std::u16string(digits.begin(), digits.end()));
  } else {
    return std::make_shared<Point>(value, value * 7 + 3);
  }
}

const char* KindSuffix(Kind kind) {
  return kind == Kind::kInt32 ? "" : kind == Kind::kText ? "-text" : "-user";
}

// Items 0, 1, 2, ... of a kind: the same objects for every peer.
template <Kind kKind = Kind::kInt32>
const std::vector<ObjectRef>& Items(std::size_t count) {
  static std::vector<ObjectRef> items;
  while (items.size() < count)
    items.push_back(MakeItem<kKind>(items.size()));
  return items;
}

// Other objects for the same numbers: equal to the items, but not the same objects.
template <Kind kKind = Kind::kInt32>
const std::vector<ObjectRef>& Copies(std::size_t count) {
  static std::vector<ObjectRef> copies;
  while (copies.size() < count)
    copies.push_back(MakeItem<kKind>(copies.size()));
  return copies;
}

// --- The three ordered sets, behind one small face --------------------------------------------

struct Ours {
  static constexpr const char* kName = "OrderedSet";
  OrderedSet set;
  void Add(const ObjectRef& item) { set.Add(item); }
  bool Contains(const ObjectRef& item) const { return set.Contains(item); }
  std::int32_t IndexOf(const ObjectRef& item) { return set.IndexOf(item); }
  void Remove(const ObjectRef& item) { set.Remove(item); }
  ObjectRef At(std::int32_t index) const { return set[static_cast<std::size_t>(index)]; }
  std::int32_t Count() const { return set.Count(); }
};

// The plain standard-library way: a vector of items and a hash index from item to the position
// it was appended at, verified on use and searched for when stale (no renumbering on removal),
// first by address around that position.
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
    if (const auto held = Held(entry->first, position); held < items.size())
      return entry->second = static_cast<std::int32_t>(held);
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ObjectRef& x) { return ObjectRefEqual()(item, x); });
    return entry->second =
               found == items.end() ? -1 : static_cast<std::int32_t>(found - items.begin());
  }
  void Remove(const ObjectRef& item) {
    const auto entry = index.find(item);
    if (entry == index.end())
      return;
    const ObjectRef stored = entry->first;
    const auto position = static_cast<std::size_t>(entry->second);
    index.erase(entry);
    if (const auto held = Held(stored, position); held < items.size()) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(held));
      return;
    }
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ObjectRef& x) { return ObjectRefEqual()(item, x); });
    if (found != items.end())
      items.erase(found);
  }
  ObjectRef At(std::int32_t i) const { return items[static_cast<std::size_t>(i)]; }
  std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
  // Its own removals only move items towards the front: the position of the stored item
  // `stored` itself, by address, among those up to `position`, from both ends inwards; past the
  // end when it is not there.
  std::size_t Held(const ObjectRef& stored, std::size_t position) const {
    for (std::size_t low = 0, high = std::min(position + 1, items.size()); low < high; ++low) {
      if (items[--high] == stored)
        return high;
      if (low < high && items[low] == stored)
        return low;
    }
    return items.size();
  }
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

template <class Set, Kind kKind = Kind::kInt32>
std::unique_ptr<Set> Filled(std::size_t count) {
  auto set = std::make_unique<Set>();
  for (const auto& item : std::span(Items<kKind>(count)).first(count))
    set->Add(item);
  return set;
}

// A filled set that read-only benchmarks share, built once per kind and size.
template <class Set, Kind kKind = Kind::kInt32>
Set& Pristine(std::size_t count) {
  static std::map<std::size_t, std::unique_ptr<Set>> sets;
  auto& set = sets[count];
  if (!set)
    set = Filled<Set, kKind>(count);
  return *set;
}

// A walk over the items in a scattered order, so that lookups do not follow memory order.
std::size_t Scatter(std::size_t step, std::size_t count) {
  return (step * 2654435761u) % count;
}

// How a set is asked for an item it holds: with the stored object itself, which the equality
// of the items answers at once by identity, or with an equal but distinct object, whose
// comparison compares the values.
enum class Probe { kStored, kEqual };

const char* ProbeName(Probe probe) {
  return probe == Probe::kStored ? "stored" : "equal";
}

std::int32_t ValueOf(const ObjectRef& item) {
  return static_cast<const Int32&>(*item).Value();
}

// The probe for the item `item` of Items().
template <Probe kProbe>
const ObjectRef& ProbeFor(const ObjectRef& item) {
  if constexpr (kProbe == Probe::kStored) {
    return item;
  } else {
    return Copies(0)[static_cast<std::size_t>(ValueOf(item))];  // made before the timing
  }
}

// The probes for the items 0 .. count - 1.
template <Probe kProbe, Kind kKind = Kind::kInt32>
const std::vector<ObjectRef>& Probes(std::size_t count) {
  return kProbe == Probe::kStored ? Items<kKind>(count) : Copies<kKind>(count);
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

// Fills an empty set with new items: Add-new's cost over every growth of the index, where
// Add-new times only the growths that fall inside its window. The set's destruction is not timed.
template <class Set, Kind kKind = Kind::kInt32>
void AddFill(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto items = std::span(Items<kKind>(count)).first(count);
  for (auto _ : state) {
    auto set = std::make_unique<Set>();
    for (const auto& item : items)
      set->Add(item);
    state.PauseTiming();
    set.reset();
    state.ResumeTiming();
  }
}

template <class Set, Probe kProbe, Kind kKind = Kind::kInt32>
void AddDuplicate(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto& probes = Probes<kProbe, kKind>(count);
  Set& set = Pristine<Set, kKind>(count);
  std::size_t step = 0;
  for (auto _ : state)
    set.Add(probes[Scatter(step++, count)]);
}

template <class Set, Probe kProbe, Kind kKind = Kind::kInt32>
void ContainsHit(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto& probes = Probes<kProbe, kKind>(count);
  const Set& set = Pristine<Set, kKind>(count);
  std::size_t step = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(set.Contains(probes[Scatter(step++, count)]));
}

template <class Set, Kind kKind = Kind::kInt32>
void ContainsMiss(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto& items = Items<kKind>(2 * count);
  const Set& set = Pristine<Set, kKind>(count);
  std::size_t step = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(set.Contains(items[count + Scatter(step++, count)]));
}

template <class Set, Probe kProbe, Kind kKind = Kind::kInt32>
void IndexOfExact(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto& probes = Probes<kProbe, kKind>(count);
  Set& set = Pristine<Set, kKind>(count);
  std::size_t step = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(set.IndexOf(probes[Scatter(step++, count)]));
}

constexpr int kRemovals = 16;
constexpr std::size_t kProbes = 1000;

// IndexOf after kRemovals removals at the front: every remembered position behind them is too
// high. Each probe is met once before the timing (the repairing search), then looked up again.
// The prepared set is built once per kind and size, since the repairs are searches.
template <class Set, Probe kProbe>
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
      prepared.probes.push_back(Probes<kProbe>(count)[kRemovals + Scatter(i, count - kRemovals)]);
    for (const auto& probe : prepared.probes)
      prepared.set->IndexOf(probe);
  }
  std::size_t step = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(prepared.set->IndexOf(prepared.probes[step++ % kProbes]));
}

// Runs `step` `batch` times under a clock of its own, then `refill` outside it; an iteration is
// the batch (registered with UseManualTime). PauseTiming would read the thread's CPU clock, a
// system call whose cost falls partly into the timed part: several nanoseconds per step at the
// batch sizes here, as much as some of the steps themselves.
template <class Step, class Refill>
void TimedBatches(benchmark::State& state, std::size_t batch, Step step, Refill refill) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < batch; ++i)
      step();
    const auto end = std::chrono::steady_clock::now();
    refill();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

// The search that repairs a stale position: each probe is one of the kRepairProbes items
// before the last, whose remembered positions one change at the front has left too high, so
// that a search of the list from its start visits about the whole list. Ours is the set's
// IndexOf on its first meeting, after the front item was moved to the end through the list
// contract: the list then holds changes made behind the key index, and the set searches it as
// the list base does. The peers are the same search written with std::find_if and the items'
// equality, a typed loop, and a loop that only touches each item.
constexpr std::size_t kRepairProbes = 64;

// The items that a repairing search visits on average, for the time per item.
double RepairSearchLength(std::size_t count) {
  return static_cast<double>(count) - static_cast<double>(kRepairProbes) / 2;
}

template <Probe kProbe>
void IndexOfRepairOurs(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  auto set = Filled<Ours>(count);
  brackenmoor::platform::IList& contract = set->set;
  std::size_t step = 0;
  for (auto _ : state) {
    if (step % kRepairProbes == 0) {
      // One more change at the front makes every remembered position stale again.
      state.PauseTiming();
      const ObjectRef front = set->At(0);
      contract.RemoveAt(0);
      contract.Add(front);
      state.ResumeTiming();
    }
    const auto position = count - 1 - kRepairProbes + step++ % kRepairProbes;
    benchmark::DoNotOptimize(set->IndexOf(ProbeFor<kProbe>(set->set[position])));
  }
}

// The first IndexOf of an item after a removal at the front made by the set's own Remove, for
// each of the sets: the probes are the kStaleProbes items before the last. A batch of them is
// timed, then the front item is removed and added again outside the timing (which moves every
// later item one place towards the front), for a fixed number of batches, since the removals at
// the front of the peers' vectors are slow at 1M.
constexpr std::size_t kStaleProbes = 64;
constexpr std::int64_t kStaleBatches = 16;

template <class Set, Probe kProbe>
void IndexOfStale(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::size_t probes = std::min(kStaleProbes, count / 2);
  auto set = Filled<Set>(count);
  std::vector<ObjectRef> batch;
  const auto rotate = [&] {
    const ObjectRef front = set->At(0);
    set->Remove(front);
    set->Add(front);
    batch.clear();
    for (std::size_t i = 0; i < probes; ++i)
      batch.push_back(ProbeFor<kProbe>(set->At(static_cast<std::int32_t>(count - 1 - probes + i))));
  };
  rotate();
  std::size_t next = 0;
  TimedBatches(
      state, probes, [&] { benchmark::DoNotOptimize(set->IndexOf(batch[next++])); },
      [&] {
        rotate();
        next = 0;
      });
  state.counters["lookups"] = static_cast<double>(probes);
}

// The same rotation and probes, with a search that `Compare` makes.
template <Probe kProbe, class Compare>
void IndexOfRepairPeer(benchmark::State& state, Compare compare) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<ObjectRef> items(Items(count).begin(), Items(count).begin() + count);
  std::size_t step = 0;
  for (auto _ : state) {
    if (step % kRepairProbes == 0) {
      state.PauseTiming();  // the same rotation as the set's
      const ObjectRef front = items.front();
      items.erase(items.begin());
      items.push_back(front);
      state.ResumeTiming();
    }
    const auto position = count - 1 - kRepairProbes + step++ % kRepairProbes;
    const ObjectRef& probe = ProbeFor<kProbe>(items[position]);
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ObjectRef& x) { return compare(probe, x); });
    benchmark::DoNotOptimize(found);
  }
}

// The floor of the search for this layout of items: each item's value read and compared in
// place, as a loop that knows every item to be a boxed 32-bit integer would.
template <Probe kProbe>
void IndexOfRepairFloor(benchmark::State& state) {
  IndexOfRepairPeer<kProbe>(state, [](const ObjectRef& probe, const ObjectRef& x) {
    return x == probe || ValueOf(x) == ValueOf(probe);
  });
}

// The search as a plain vector's user writes it: std::find_if with the items' equality.
template <Probe kProbe>
void IndexOfRepairFindIf(benchmark::State& state) {
  IndexOfRepairPeer<kProbe>(state, ObjectRefEqual());
}

// The memory floor of any search that looks at each item: the same walk reading only the first
// byte of each item's object (and the reference to it), stopping at the item sought.
// (The same for both probes: it stops at the stored item itself.)
template <Probe>
void IndexOfRepairTouch(benchmark::State& state) {
  IndexOfRepairPeer<Probe::kStored>(state, [](const ObjectRef& probe, const ObjectRef& x) {
    // A volatile read: DoNotOptimize may take the byte's address without reading it.
    static_cast<void>(*reinterpret_cast<const volatile unsigned char*>(x.get()));
    return x == probe;
  });
}

enum class Where { kFront, kMiddle, kBack };

const char* WhereName(Where where) {
  return where == Where::kFront ? "front" : where == Where::kMiddle ? "middle" : "back";
}

std::size_t PositionIn(Where where, std::size_t size) {
  return where == Where::kFront ? 0 : where == Where::kMiddle ? size / 2 : size - 1;
}

constexpr std::size_t kRemoveBatch = 64;

// Removes the item at one place, keeping a copy of it; after kRemoveBatch removals the items
// are put back at the end, outside the timing, so that the set keeps its size.
template <class Set, Where kWhere, Probe kProbe>
void Remove(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  auto set = Filled<Set>(count);
  std::vector<ObjectRef> removed;
  removed.reserve(kRemoveBatch);
  TimedBatches(
      state, kRemoveBatch,
      [&] {
        ObjectRef item = set->At(
            static_cast<std::int32_t>(PositionIn(kWhere, static_cast<std::size_t>(set->Count()))));
        set->Remove(ProbeFor<kProbe>(item));
        removed.push_back(std::move(item));
      },
      [&] {
        for (const auto& item : removed)
          set->Add(item);
        removed.clear();
      });
}

// The floor of a removal: std::vector<ObjectRef>::erase at the known position, in the same
// frame.
template <Where kWhere>
void RemoveVectorErase(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<ObjectRef> items(Items(count).begin(), Items(count).begin() + count);
  std::vector<ObjectRef> removed;
  removed.reserve(kRemoveBatch);
  TimedBatches(
      state, kRemoveBatch,
      [&] {
        const auto position = static_cast<std::ptrdiff_t>(PositionIn(kWhere, items.size()));
        ObjectRef item = items[static_cast<std::size_t>(position)];
        items.erase(items.begin() + position);
        removed.push_back(std::move(item));
      },
      [&] {
        for (const auto& item : removed)
          items.push_back(item);
        removed.clear();
      });
}

// The memory floor of a removal: the tail behind the position moved one place towards the front
// by std::memmove, over references of the same size as ObjectRef, without touching a count.
template <Where kWhere>
void RemoveMemmove(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  struct Reference {
    void* words[sizeof(ObjectRef) / sizeof(void*)];
  };
  std::vector<Reference> items(count);
  std::size_t size = count;
  TimedBatches(
      state, kRemoveBatch,
      [&] {
        const std::size_t position = PositionIn(kWhere, size);
        Reference* const data = items.data();
        std::memmove(data + position, data + position + 1,
                     (size - position - 1) * sizeof(Reference));
        benchmark::ClobberMemory();
        --size;
      },
      [&] { size = count; });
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

// A change without subscribers against a plain append of the same shared_ptr. After 1024 items
// the list is cleared outside the timing (the storage stays, as it does for the vector).
constexpr std::size_t kAppendRun = 1024;

template <class List, class Append, class Clear>
void AppendRuns(benchmark::State& state, List& list, Append append, Clear clear) {
  const auto& items = Items(kAppendRun);
  std::size_t next = 0;
  TimedBatches(
      state, kAppendRun, [&] { append(list, items[next++]); },
      [&] {
        clear(list);
        next = 0;
      });
}

void AppendBindingList(benchmark::State& state) {
  BindingList list;
  AppendRuns(
      state, list, [](BindingList& l, const ObjectRef& item) { l.Add(item); },
      [](BindingList& l) { l.Clear(); });
}

// The same through a reference whose dynamic type the compiler cannot see, so that Add is a
// virtual call, as it is for code that is handed a list.
void AppendBindingListVirtual(benchmark::State& state) {
  BindingList list;
  BindingList* handed = &list;
  benchmark::DoNotOptimize(handed);
  AppendRuns(
      state, *handed, [](BindingList& l, const ObjectRef& item) { l.Add(item); },
      [](BindingList& l) { l.Clear(); });
}

// The hooked list base alone: the same append, with no notification behind its hooks.
class PlainList : public brackenmoor::platform::CollectionBase {
 public:
  using CollectionBase::List;
};

void AppendCollectionBase(benchmark::State& state) {
  PlainList list;
  AppendRuns(
      state, list, [](PlainList& l, const ObjectRef& item) { l.List().Add(item); },
      [](PlainList& l) { l.Clear(); });
}

// A user's collection derived from the notifying base that replaces no hook, appended to
// through the list contract as such a class's own members would.
class PlainBindingCollection : public brackenmoor::common::BindingCollectionBase {
 public:
  using CollectionBase::List;
};

void AppendBindingCollectionBase(benchmark::State& state) {
  PlainBindingCollection list;
  AppendRuns(
      state, list, [](PlainBindingCollection& l, const ObjectRef& item) { l.List().Add(item); },
      [](PlainBindingCollection& l) { l.Clear(); });
}

void AppendVector(benchmark::State& state) {
  std::vector<ObjectRef> list;
  AppendRuns(
      state, list,
      [](std::vector<ObjectRef>& l, const ObjectRef& item) {
        l.push_back(item);
        benchmark::ClobberMemory();
      },
      [](std::vector<ObjectRef>& l) { l.clear(); });
}

// --- Registration and the ratio tables --------------------------------------------------------

const std::int64_t kSizes[] = {1000, 100000, 1000000};

using Function = void (*)(benchmark::State&);

// One operation of the ordered sets: its name and probe, and each peer's function. Ours and
// the peers run one after the other for each size, so that they share the machine's state.
struct SetOperation {
  std::string name;
  std::vector<std::pair<const char*, Function>> peers;
  bool manualTime = false;      // timed with TimedBatches
  std::int64_t iterations = 0;  // a fixed number of iterations, or 0 for Google Benchmark's
};

template <Probe kProbe>
void AddProbedOperations(std::vector<SetOperation>& operations) {
  const std::string probe = ProbeName(kProbe);
  operations.push_back({"Add-duplicate/" + probe,
                        {{Ours::kName, &AddDuplicate<Ours, kProbe>},
                         {Baseline::kName, &AddDuplicate<Baseline, kProbe>},
                         {Tsl::kName, &AddDuplicate<Tsl, kProbe>}}});
  operations.push_back({"Contains-hit/" + probe,
                        {{Ours::kName, &ContainsHit<Ours, kProbe>},
                         {Baseline::kName, &ContainsHit<Baseline, kProbe>},
                         {Tsl::kName, &ContainsHit<Tsl, kProbe>}}});
  operations.push_back({"IndexOf-exact/" + probe,
                        {{Ours::kName, &IndexOfExact<Ours, kProbe>},
                         {Baseline::kName, &IndexOfExact<Baseline, kProbe>},
                         {Tsl::kName, &IndexOfExact<Tsl, kProbe>}}});
  operations.push_back({"IndexOf-after16removals/" + probe,
                        {{Ours::kName, &IndexOfAfterRemovals<Ours, kProbe>},
                         {Baseline::kName, &IndexOfAfterRemovals<Baseline, kProbe>},
                         {Tsl::kName, &IndexOfAfterRemovals<Tsl, kProbe>}}});
  operations.push_back({"IndexOf-stale/" + probe,
                        {{Ours::kName, &IndexOfStale<Ours, kProbe>},
                         {Baseline::kName, &IndexOfStale<Baseline, kProbe>},
                         {Tsl::kName, &IndexOfStale<Tsl, kProbe>}},
                        true,
                        kStaleBatches});
  operations.push_back({"IndexOf-repair/" + probe,
                        {{Ours::kName, &IndexOfRepairOurs<kProbe>},
                         {"find_if", &IndexOfRepairFindIf<kProbe>},
                         {"typed-loop", &IndexOfRepairFloor<kProbe>},
                         {"touch-loop", &IndexOfRepairTouch<kProbe>}}});
}

template <Where kWhere, Probe kProbe>
void AddRemoveOperation(std::vector<SetOperation>& operations) {
  operations.push_back({std::string("Remove-") + WhereName(kWhere) + "/" + ProbeName(kProbe),
                        {{Ours::kName, &Remove<Ours, kWhere, kProbe>},
                         {Baseline::kName, &Remove<Baseline, kWhere, kProbe>},
                         {Tsl::kName, &Remove<Tsl, kWhere, kProbe>},
                         {"vector::erase", &RemoveVectorErase<kWhere>},
                         {"memmove", &RemoveMemmove<kWhere>}},
                        true});
}

// The operations on items of another kind than boxed integers: filling, and the lookups.
template <Kind kKind>
void AddKindOperations(std::vector<SetOperation>& operations) {
  const std::string kind = KindSuffix(kKind);
  operations.push_back({"Add-fill" + kind + "/stored",
                        {{Ours::kName, &AddFill<Ours, kKind>},
                         {Baseline::kName, &AddFill<Baseline, kKind>},
                         {Tsl::kName, &AddFill<Tsl, kKind>}}});
  operations.push_back({"Contains-miss" + kind + "/distinct",
                        {{Ours::kName, &ContainsMiss<Ours, kKind>},
                         {Baseline::kName, &ContainsMiss<Baseline, kKind>},
                         {Tsl::kName, &ContainsMiss<Tsl, kKind>}}});
  const auto probed = [&]<Probe kProbe>() {
    const std::string probe = ProbeName(kProbe);
    operations.push_back({"Add-duplicate" + kind + "/" + probe,
                          {{Ours::kName, &AddDuplicate<Ours, kProbe, kKind>},
                           {Baseline::kName, &AddDuplicate<Baseline, kProbe, kKind>},
                           {Tsl::kName, &AddDuplicate<Tsl, kProbe, kKind>}}});
    operations.push_back({"Contains-hit" + kind + "/" + probe,
                          {{Ours::kName, &ContainsHit<Ours, kProbe, kKind>},
                           {Baseline::kName, &ContainsHit<Baseline, kProbe, kKind>},
                           {Tsl::kName, &ContainsHit<Tsl, kProbe, kKind>}}});
    operations.push_back({"IndexOf-exact" + kind + "/" + probe,
                          {{Ours::kName, &IndexOfExact<Ours, kProbe, kKind>},
                           {Baseline::kName, &IndexOfExact<Baseline, kProbe, kKind>},
                           {Tsl::kName, &IndexOfExact<Tsl, kProbe, kKind>}}});
  };
  probed.template operator()<Probe::kStored>();
  probed.template operator()<Probe::kEqual>();
}

std::vector<SetOperation> SetOperations() {
  std::vector<SetOperation> operations;
  operations.push_back({"Add-new/stored",
                        {{Ours::kName, &AddNew<Ours>},
                         {Baseline::kName, &AddNew<Baseline>},
                         {Tsl::kName, &AddNew<Tsl>}}});
  operations.push_back({"Add-fill/stored",
                        {{Ours::kName, &AddFill<Ours>},
                         {Baseline::kName, &AddFill<Baseline>},
                         {Tsl::kName, &AddFill<Tsl>}}});
  operations.push_back({"Contains-miss/distinct",
                        {{Ours::kName, &ContainsMiss<Ours>},
                         {Baseline::kName, &ContainsMiss<Baseline>},
                         {Tsl::kName, &ContainsMiss<Tsl>}}});
  AddProbedOperations<Probe::kStored>(operations);
  AddProbedOperations<Probe::kEqual>(operations);
  AddRemoveOperation<Where::kFront, Probe::kStored>(operations);
  AddRemoveOperation<Where::kFront, Probe::kEqual>(operations);
  AddRemoveOperation<Where::kMiddle, Probe::kStored>(operations);
  AddRemoveOperation<Where::kMiddle, Probe::kEqual>(operations);
  AddRemoveOperation<Where::kBack, Probe::kStored>(operations);
  AddRemoveOperation<Where::kBack, Probe::kEqual>(operations);
  AddKindOperations<Kind::kText>(operations);
  AddKindOperations<Kind::kUser>(operations);
  return operations;
}

std::string SizeName(std::int64_t size) {
  return std::to_string(size);
}

// The suffix that Google Benchmark gives the names of benchmarks timed by hand.
constexpr const char* kManual = "/manual_time";

void PrintTables(const brackenmoor::bench::RatioReporter& reporter) {
  using brackenmoor::bench::Comparison;
  using brackenmoor::bench::RatioKind;
  reporter.PrintGrouped(
      "Ordered set: ours against each peer (Remove-*: the time of a batch of 64 removals)", 2,
      Ours::kName, RatioKind::kTimeRatio);

  std::printf(
      "\nThe repairing search of IndexOf after a change through the list contract, time per item "
      "visited (goal <= 2 ns)\n");
  for (const char* probe : {"stored", "equal"}) {
    for (const auto size : kSizes) {
      const std::string suffix = std::string("/") + probe + "/";
      const double length = RepairSearchLength(static_cast<std::size_t>(size));
      const double ours =
          reporter.Median("IndexOf-repair" + suffix + Ours::kName + "/" + SizeName(size)) / length;
      const double findIf =
          reporter.Median("IndexOf-repair" + suffix + "find_if/" + SizeName(size)) / length;
      const double floor =
          reporter.Median("IndexOf-repair" + suffix + "typed-loop/" + SizeName(size)) / length;
      const double touch =
          reporter.Median("IndexOf-repair" + suffix + "touch-loop/" + SizeName(size)) / length;
      std::printf(
          "%-8s %9lld items: ours %6.2f ns, std::find_if with Equals %6.2f ns, typed loop %6.2f "
          "ns, touch loop %6.2f ns %s\n",
          probe, static_cast<long long>(size), ours, findIf, floor, touch,
          std::isnan(ours) ? "" : (ours <= 2 ? "met" : "MISSED"));
    }
  }

  std::printf(
      "\nThe first IndexOf of an item after a removal at the front by the set's Remove, time per "
      "lookup\n");
  for (const char* probe : {"stored", "equal"}) {
    for (const auto size : kSizes) {
      const auto perLookup = [&](const char* peer) {
        return reporter.Median(std::string("IndexOf-stale/") + probe + "/" + peer + "/" +
                               SizeName(size) + "/iterations:" + std::to_string(kStaleBatches) +
                               kManual) /
               static_cast<double>(
                   std::min<std::size_t>(kStaleProbes, static_cast<std::size_t>(size) / 2));
      };
      std::printf("%-8s %9lld items: ours %9.1f ns, %s %9.1f ns, %s %9.1f ns\n", probe,
                  static_cast<long long>(size), perLookup(Ours::kName), Baseline::kName,
                  perLookup(Baseline::kName), Tsl::kName, perLookup(Tsl::kName));
    }
  }

  std::vector<Comparison> goals;
  for (const char* where : {"front", "middle", "back"}) {
    for (const char* probe : {"stored", "equal"}) {
      goals.push_back(
          {std::string("Remove ") + where + ", 1M, " + probe + " probe / erase",
           std::string("Remove-") + where + "/" + probe + "/" + Ours::kName + "/1000000" + kManual,
           std::string("Remove-") + where + "/" + probe + "/vector::erase/1000000" + kManual, 2.0});
    }
  }
  for (const char* where : {"front", "middle"}) {
    for (const char* probe : {"stored", "equal"}) {
      goals.push_back(
          {std::string("Remove ") + where + ", 1M, " + probe + " probe / memmove",
           std::string("Remove-") + where + "/" + probe + "/" + Ours::kName + "/1000000" + kManual,
           std::string("Remove-") + where + "/" + probe + "/memmove/1000000" + kManual, 1.5});
    }
  }
  for (const char* probe : {"stored", "equal"}) {
    goals.push_back({std::string("Add of a duplicate, 100k, ") + probe + " probe",
                     std::string("Add-duplicate/") + probe + "/" + Ours::kName + "/100000",
                     std::string("Add-duplicate/") + probe + "/" + Baseline::kName + "/100000",
                     1.5});
  }
  goals.push_back({"BindingList::Add, no subscriber / push_back",
                   std::string("Append/BindingList") + kManual,
                   std::string("Append/vector::push_back") + kManual, 1.5});
  goals.push_back({"BindingList::Add, virtual call / push_back",
                   std::string("Append/BindingList-virtual") + kManual,
                   std::string("Append/vector::push_back") + kManual, 2.0});
  goals.push_back({"CollectionBase append / push_back",
                   std::string("Append/CollectionBase") + kManual,
                   std::string("Append/vector::push_back") + kManual, 3.0});
  goals.push_back({"BindingCollectionBase append / push_back",
                   std::string("Append/BindingCollectionBase") + kManual,
                   std::string("Append/vector::push_back") + kManual, 3.0});
  reporter.PrintComparisons("Goals (removals: batches of 64; appends: batches of 1024)", goals,
                            RatioKind::kTimeRatio);

  // Lookups and fills for every kind of item and size, against each peer.
  std::vector<Comparison> lookups;
  for (const Kind kind : {Kind::kInt32, Kind::kText, Kind::kUser}) {
    const std::string suffix = KindSuffix(kind);
    const std::string kindName = kind == Kind::kInt32  ? "int32"
                                 : kind == Kind::kText ? "text"
                                                       : "user";
    for (const auto size : kSizes) {
      const auto name = [&](const std::string& operation, const char* peer) {
        const auto slash = operation.find('/');
        return operation.substr(0, slash) + suffix + operation.substr(slash) + "/" + peer + "/" +
               SizeName(size);
      };
      const auto add = [&](const std::string& operation, const char* peer, double goal) {
        lookups.push_back({kindName + " " + operation + " " + SizeName(size) + " / " + peer,
                           name(operation, Ours::kName), name(operation, peer), goal});
      };
      for (const char* operation :
           {"Contains-hit/stored", "Contains-hit/equal", "Contains-miss/distinct",
            "IndexOf-exact/stored", "IndexOf-exact/equal"})
        add(operation, Baseline::kName, 1.0);
      for (const char* operation :
           {"Add-duplicate/stored", "Add-duplicate/equal", "Contains-hit/stored",
            "Contains-hit/equal", "Contains-miss/distinct"})
        add(operation, Tsl::kName, 1.0);
      add("Add-fill/stored", Tsl::kName, 1.5);
    }
  }
  reporter.PrintComparisons("Lookups and fills by kind of item", lookups, RatioKind::kTimeRatio);
  for (const char* where : {"front", "middle", "back"}) {
    std::printf(
        "Remove %s, 1M, per removal: ours %.1f ns (stored probe), %.1f ns (equal probe); "
        "vector::erase %.1f ns\n",
        where,
        reporter.Median(std::string("Remove-") + where + "/stored/" + Ours::kName + "/1000000" +
                        kManual) /
            kRemoveBatch,
        reporter.Median(std::string("Remove-") + where + "/equal/" + Ours::kName + "/1000000" +
                        kManual) /
            kRemoveBatch,
        reporter.Median(std::string("Remove-") + where + "/stored/vector::erase/1000000" +
                        kManual) /
            kRemoveBatch);
  }
  std::printf(
      "Per append: BindingList::Add %.2f ns (virtual call %.2f ns), CollectionBase %.2f ns, "
      "BindingCollectionBase %.2f ns, push_back %.2f ns\n",
      reporter.Median(std::string("Append/BindingList") + kManual) / kAppendRun,
      reporter.Median(std::string("Append/BindingList-virtual") + kManual) / kAppendRun,
      reporter.Median(std::string("Append/CollectionBase") + kManual) / kAppendRun,
      reporter.Median(std::string("Append/BindingCollectionBase") + kManual) / kAppendRun,
      reporter.Median(std::string("Append/vector::push_back") + kManual) / kAppendRun);

  const auto at = [&](const std::string& name) { return reporter.Median(name); };
  std::printf("\nListChanged delivery (ns per change, medians)\n%-22s", "subscribers");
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

template <Kind kKind>
void PrepareItems() {
  Items<kKind>(2 * static_cast<std::size_t>(kSizes[2]) + 1000);
  Copies<kKind>(2 * static_cast<std::size_t>(kSizes[2]) + 1000);
  for (const auto size : kSizes) {
    Pristine<Tsl, kKind>(static_cast<std::size_t>(size));
    Pristine<Baseline, kKind>(static_cast<std::size_t>(size));
    Pristine<Ours, kKind>(static_cast<std::size_t>(size));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const auto& operation : SetOperations()) {
    for (const auto size : kSizes) {
      for (const auto& [peer, function] : operation.peers) {
        auto* benchmark =
            benchmark::RegisterBenchmark((operation.name + "/" + peer).c_str(), function)
                ->Arg(size);
        if (operation.manualTime)
          benchmark->UseManualTime();
        if (operation.iterations > 0)
          benchmark->Iterations(operation.iterations);
      }
    }
  }
  benchmark::RegisterBenchmark("Append/BindingList", &AppendBindingList)->UseManualTime();
  benchmark::RegisterBenchmark("Append/BindingList-virtual", &AppendBindingListVirtual)
      ->UseManualTime();
  benchmark::RegisterBenchmark("Append/CollectionBase", &AppendCollectionBase)->UseManualTime();
  benchmark::RegisterBenchmark("Append/BindingCollectionBase", &AppendBindingCollectionBase)
      ->UseManualTime();
  benchmark::RegisterBenchmark("Append/vector::push_back", &AppendVector)->UseManualTime();
  for (int subscribers : {0, 1, 8, 64}) {
    benchmark::RegisterBenchmark("Delivery/BindingCollectionBase", &DeliveryOurs)->Arg(subscribers);
    benchmark::RegisterBenchmark("Delivery/FunctionLoop", &DeliveryFunctionLoop)->Arg(subscribers);
    benchmark::RegisterBenchmark("Delivery/Signals2", &DeliverySignals2)->Arg(subscribers);
  }
  // The items, their copies and the shared sets are made before any timing, in the same order
  // for every kind, so that no kind finds the heap in a better state than another.
  PrepareItems<Kind::kInt32>();
  PrepareItems<Kind::kText>();
  PrepareItems<Kind::kUser>();
  brackenmoor::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.Ran())
    PrintTables(reporter);
  benchmark::Shutdown();
  return 0;
}
