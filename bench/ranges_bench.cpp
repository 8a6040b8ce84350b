// The collections as C++ ranges: one iteration step of a range-for over a BindingList and an
// OrderedSet (whose iterators check the collection's version) beside the same loop over a
// std::vector<ObjectRef> holding the same items, with the enumerator and the indexer for
// comparison. Prints the ratios to the vector after the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enumerable.h"

namespace {

using brackenmoor::common::BindingList;
using brackenmoor::common::OrderedSet;
using brackenmoor::platform::Box;
using brackenmoor::platform::ObjectRef;

constexpr std::int64_t kSizes[] = {1024, 65536};

// Boxed integers 0, 1, 2, ..., with every eighth item null: the same objects for every peer.
const std::vector<ObjectRef>& Items(std::size_t count) {
  static std::vector<ObjectRef> items;
  while (items.size() < count) {
    items.push_back(items.size() % 8 == 7 ? nullptr : Box(static_cast<std::int32_t>(items.size())));
  }
  return items;
}

std::vector<ObjectRef> MakeVector(std::size_t n) {
  const auto& items = Items(n);
  return {items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n)};
}

template <class Collection>
void Fill(Collection& collection, std::size_t n) {
  const auto& items = Items(n);
  for (std::size_t i = 0; i < n; ++i)
    collection.Add(items[i]);
}

// Each step reads the item's pointer and hands it to an opaque use (which may change any
// memory), so that neither loop is folded away and both reload what they read through memory.
template <class Range>
void Touch(benchmark::State& state, const Range& range) {
  for (auto _ : state) {
    for (const ObjectRef& item : range) {
      auto* object = item.get();
      benchmark::DoNotOptimize(object);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(range)));
}

// A loop the compiler may optimise freely: count the null items.
template <class Range>
void CountNull(benchmark::State& state, const Range& range) {
  for (auto _ : state) {
    auto nulls = std::ranges::count_if(range, [](const ObjectRef& item) { return !item; });
    benchmark::DoNotOptimize(nulls);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(range)));
}

void TouchVector(benchmark::State& state) {
  const auto v = MakeVector(static_cast<std::size_t>(state.range(0)));
  Touch(state, v);
}
void TouchBindingList(benchmark::State& state) {
  BindingList list;
  Fill(list, static_cast<std::size_t>(state.range(0)));
  Touch(state, list);
}
void TouchOrderedSet(benchmark::State& state) {
  OrderedSet set;
  Fill(set, static_cast<std::size_t>(state.range(0)));
  Touch(state, set);
}
void CountVector(benchmark::State& state) {
  const auto v = MakeVector(static_cast<std::size_t>(state.range(0)));
  CountNull(state, v);
}
void CountBindingList(benchmark::State& state) {
  BindingList list;
  Fill(list, static_cast<std::size_t>(state.range(0)));
  CountNull(state, list);
}
void CountOrderedSet(benchmark::State& state) {
  OrderedSet set;
  Fill(set, static_cast<std::size_t>(state.range(0)));
  CountNull(state, set);
}

// For comparison: the ways without ranges, the enumerator and the indexer (which copies).
void TouchBindingListEnumerator(benchmark::State& state) {
  BindingList list;
  Fill(list, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const auto enumerator = list.GetEnumerator();
    while (enumerator->MoveNext()) {
      auto* object = enumerator->Current().get();
      benchmark::DoNotOptimize(object);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void TouchBindingListItem(benchmark::State& state) {
  BindingList list;
  Fill(list, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    for (std::int32_t i = 0, n = list.Count(); i < n; ++i) {
      auto* object = list.Item(i).get();
      benchmark::DoNotOptimize(object);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Collects the time per item of every run, to print ratios at the end; with
// --benchmark_repetitions, the median of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median)
        continue;
      const auto items = run.counters.find("items_per_second");
      if (items != run.counters.end() && items->second.value > 0)
        perItem[run.run_name.str()] = 1e9 / items->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perItem;  // nanoseconds per item
};

void PrintRatios(const std::map<std::string, double>& t) {
  const auto at = [&](const std::string& key) {
    const auto found = t.find(key);
    return found == t.end() ? 0.0 : found->second;
  };
  std::printf("\nOne iteration step (ns per item) and ratio to std::vector<ObjectRef>\n");
  std::printf("%-34s %10s %12s %10s %12s\n", "loop", "1024", "ratio", "65536", "ratio");
  for (const char* loop : {"Touch", "CountNull"}) {
    for (const char* peer : {"std::vector", "BindingList", "OrderedSet", "BindingList/Enumerator",
                             "BindingList/Item"}) {
      const std::string name = std::string(loop) + "/" + peer;
      if (at(name + "/1024") == 0)
        continue;
      std::printf("%-34s", name.c_str());
      for (const auto size : kSizes) {
        const std::string number = std::to_string(size);
        const double ours = at(name + "/" + number);
        const double base = at(std::string(loop) + "/std::vector/" + number);
        std::printf(" %10.3f %12.2f", ours, ours / base);
      }
      std::printf("\n");
    }
  }
  std::printf("goal: range-for over a collection <= 1.5 x the vector\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Items(static_cast<std::size_t>(kSizes[1]));
  for (const auto size : kSizes) {
    benchmark::RegisterBenchmark("Touch/std::vector", &TouchVector)->Arg(size);
    benchmark::RegisterBenchmark("Touch/BindingList", &TouchBindingList)->Arg(size);
    benchmark::RegisterBenchmark("Touch/OrderedSet", &TouchOrderedSet)->Arg(size);
    benchmark::RegisterBenchmark("Touch/BindingList/Enumerator", &TouchBindingListEnumerator)
        ->Arg(size);
    benchmark::RegisterBenchmark("Touch/BindingList/Item", &TouchBindingListItem)->Arg(size);
    benchmark::RegisterBenchmark("CountNull/std::vector", &CountVector)->Arg(size);
    benchmark::RegisterBenchmark("CountNull/BindingList", &CountBindingList)->Arg(size);
    benchmark::RegisterBenchmark("CountNull/OrderedSet", &CountOrderedSet)->Arg(size);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (!reporter.perItem.empty())  // not when the program only lists its benchmarks
    PrintRatios(reporter.perItem);
  benchmark::Shutdown();
  return 0;
}
