// The typed collections against the untyped members they call: Add, Contains and iteration of
// BindingListOf<T> and OrderedSetOf<T> beside BindingList and OrderedSet doing the same work with
// boxes made by the caller, and iteration over an OrderedSetOf<int> beside a std::vector<int> and
// beside a loop over a std::vector<ObjectRef> that reads through the same boxes (the floor of a
// list of boxes). Prints the ratios and the goals after the runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/binding_list_of.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/common/ordered_set_of.h"
#include "brackenmoor/platform/core/box.h"
#include "ratio_reporter.h"

namespace {

using brackenmoor::common::BindingList;
using brackenmoor::common::BindingListOf;
using brackenmoor::common::OrderedSet;
using brackenmoor::common::OrderedSetOf;
using brackenmoor::platform::Box;
using brackenmoor::platform::Int32;
using brackenmoor::platform::ObjectRef;
using brackenmoor::platform::Unbox;

// Must not exceed kItems: the Person variants of AddBatch use the batch index directly as an index
// into People(), which holds kItems entries.
constexpr int kAdds = 1024;     // items added per batch, then cleared
// Also the size of People(), so every index used on it or on PeopleAsItems() has to stay below
// 4096.
constexpr int kItems = 4096;    // items of the sets that are searched and walked
// ContainsAll makes two lookups for each item held, so a list of 64 gets 128 lookups in one
// iteration.
constexpr int kListItems = 64;  // items of the lists that Contains searches

// Derives from the platform's Object so that a shared pointer to it converts to ObjectRef, which
// PeopleAsItems relies on.
class Person : public brackenmoor::platform::Object {
 public:
  explicit Person(int age) : age(age) {}
  int age;
};

// Built once, on the first call, and shared by the benchmarks after that; the person at index i
// has age i. The vector keeps its own reference to each person, so they outlive the collections
// the benchmarks fill.
const std::vector<std::shared_ptr<Person>>& People() {
  static const auto people = [] {
    std::vector<std::shared_ptr<Person>> made;
    for (int i = 0; i < kItems; ++i)
      made.push_back(std::make_shared<Person>(i));
    return made;
  }();
  return people;
}

// The same objects as in People(), in the same order, converted to ObjectRef once, so that the
// untyped benchmarks pass a ready reference and do not pay for a conversion on each item.
const std::vector<ObjectRef>& PeopleAsItems() {
  static const std::vector<ObjectRef> items(People().begin(), People().end());
  return items;
}

// Add: a batch of kAdds appends, then Clear (which keeps the storage).
template <class Collection, class AddOne>
void AddBatch(benchmark::State& state, AddOne addOne) {
  // Made outside the timed loop and used for all its batches, so with the storage kept by Clear
  // the growth is paid for early in a run and not in every batch.
  Collection collection;
  for (auto _ : state) {
    for (int i = 0; i < kAdds; ++i)
      addOne(collection, i);
    // Each batch adds the same values 0 to 1023 again, so without this a set would meet only
    // duplicates from the second batch on and a list would grow without end. It is inside the
    // timed loop, its cost spread over the 1024 adds.
    collection.Clear();
  }
  state.SetItemsProcessed(state.iterations() * kAdds);
}

void AddBindingListOfInt(benchmark::State& state) {
  AddBatch<BindingListOf<int>>(state, [](auto& c, int i) { c.Add(i); });
}
// The caller makes the box here, inside the timed loop, so this side also pays for one box per
// item.
void AddBindingListBox(benchmark::State& state) {
  AddBatch<BindingList>(state, [](auto& c, int i) { c.Add(Box(i)); });
}
void AddOrderedSetOfInt(benchmark::State& state) {
  AddBatch<OrderedSetOf<int>>(state, [](auto& c, int i) { c.Add(i); });
}
void AddOrderedSetBox(benchmark::State& state) {
  AddBatch<OrderedSet>(state, [](auto& c, int i) { c.Add(Box(i)); });
}
void AddBindingListOfPerson(benchmark::State& state) {
  AddBatch<BindingListOf<Person>>(state, [](auto& c, int i) { c.Add(People()[i]); });
}
void AddBindingListObject(benchmark::State& state) {
  AddBatch<BindingList>(state, [](auto& c, int i) { c.Add(PeopleAsItems()[i]); });
}
void AddOrderedSetOfPerson(benchmark::State& state) {
  AddBatch<OrderedSetOf<Person>>(state, [](auto& c, int i) { c.Add(People()[i]); });
}
void AddOrderedSetObject(benchmark::State& state) {
  AddBatch<OrderedSet>(state, [](auto& c, int i) { c.Add(PeopleAsItems()[i]); });
}

// Contains: every value from 0 to twice the number held, so that half the lookups miss.
template <class Collection, class Fill, class Probe>
void ContainsAll(benchmark::State& state, int held, Fill fill, Probe probe) {
  // Filled before the loop starts, so the adds are not timed. The fill receives 0 to held - 1 and
  // the probe 0 to 2 * held - 1; both callables must accept their whole range.
  Collection collection;
  for (int i = 0; i < held; ++i)
    fill(collection, i);
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < 2 * held; ++i)
      found += probe(collection, i) ? 1 : 0;
    // Using the count keeps the compiler from dropping the lookups. With the 4096 integers held,
    // the probes run from 0 to 8191 and found ends at 4096.
    benchmark::DoNotOptimize(found);
  }
  // The product is taken from the left, starting with the 64-bit iteration count, so it is not
  // computed in int.
  state.SetItemsProcessed(state.iterations() * 2 * held);
}

void ContainsOrderedSetOfInt(benchmark::State& state) {
  ContainsAll<OrderedSetOf<int>>(
      state, kItems, [](auto& c, int i) { c.Add(i); },
      [](auto& c, int i) { return c.Contains(i); });
}
void ContainsOrderedSetBox(benchmark::State& state) {
  ContainsAll<OrderedSet>(
      state, kItems, [](auto& c, int i) { c.Add(Box(i)); },
      [](auto& c, int i) { return c.Contains(Box(i)); });
}
// The lookup alone, with probes boxed beforehand: what neither of the two above can reach.
void ContainsOrderedSetPreboxed(benchmark::State& state) {
  // Static, so the 8192 boxes are made once, before ContainsAll starts timing, even though the
  // library may call this function several times. Being static, it can also be named in the probe
  // lambda without a capture.
  static const std::vector<ObjectRef> probes = [] {
    std::vector<ObjectRef> made;
    for (int i = 0; i < 2 * kItems; ++i)
      made.push_back(Box(i));
    return made;
  }();
  ContainsAll<OrderedSet>(
      state, kItems, [](auto& c, int i) { c.Add(Box(i)); },
      [](auto& c, int i) { return c.Contains(probes[static_cast<std::size_t>(i)]); });
}
void ContainsBindingListOfInt(benchmark::State& state) {
  ContainsAll<BindingListOf<int>>(
      state, kListItems, [](auto& c, int i) { c.Add(i); },
      [](auto& c, int i) { return c.Contains(i); });
}
void ContainsBindingListBox(benchmark::State& state) {
  ContainsAll<BindingList>(
      state, kListItems, [](auto& c, int i) { c.Add(Box(i)); },
      [](auto& c, int i) { return c.Contains(Box(i)); });
}
// Objects: each held object looked up once (all hit), by the caller's reference to it.
void ContainsOrderedSetOfPerson(benchmark::State& state) {
  // Half of kItems, because ContainsAll probes up to twice the number held: with 2048 held the
  // last index is 4095, the last entry of People().
  ContainsAll<OrderedSetOf<Person>>(
      state, kItems / 2, [](auto& c, int i) { c.Add(People()[i]); },
      [](auto& c, int i) { return c.Contains(People()[i]); });
}
void ContainsOrderedSetObject(benchmark::State& state) {
  ContainsAll<OrderedSet>(
      state, kItems / 2, [](auto& c, int i) { c.Add(PeopleAsItems()[i]); },
      [](auto& c, int i) { return c.Contains(PeopleAsItems()[i]); });
}

// Iteration: the sum of the values, read through whatever the loop is given.
template <class Range, class Read>
void SumOver(benchmark::State& state, const Range& range, Read read) {
  // The range is only read, so every pass sees the same items. It needs a size() as well as begin
  // and end, since std::size gives the item count below.
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (auto&& item : range)
      sum += read(item);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(range)));
}

const OrderedSetOf<int>& IntSet() {
  // Allocated once and kept by pointer, so no destructor runs for it at exit and the reference
  // handed out stays valid until the process ends. It holds 0 to 4095.
  static const OrderedSetOf<int>* const set = [] {
    auto* made = new OrderedSetOf<int>;
    for (int i = 0; i < kItems; ++i)
      made->Add(i);
    return made;
  }();
  return *set;
}

// Reads a box known to hold an Int32 (as the typed iterator does).
int Read(const ObjectRef& item) {
  // The cast checks nothing at run time: the reference must not be null and must refer to an
  // Int32, otherwise the behaviour is undefined. The sets read here come from IntSet(), filled
  // with int alone.
  return static_cast<const Int32&>(*item).Value();
}

void IterateOrderedSetOfInt(benchmark::State& state) {
  SumOver(state, IntSet(), [](int value) { return value; });
}
void IterateOrderedSetStaticCast(benchmark::State& state) {
  SumOver(state, static_cast<const OrderedSet&>(IntSet()), Read);
}
// Differs from IterateOrderedSetStaticCast only in how the value is read, so the gap between the
// two is the cost of Unbox over a bare cast.
void IterateOrderedSetUnbox(benchmark::State& state) {
  SumOver(state, static_cast<const OrderedSet&>(IntSet()),
          [](const ObjectRef& item) { return Unbox<int>(item); });
}
void IterateVectorOfBoxes(benchmark::State& state) {
  const auto& set = static_cast<const OrderedSet&>(IntSet());
  const std::vector<ObjectRef> boxes(set.begin(), set.end());  // the same boxes
  SumOver(state, boxes, Read);
}
void IterateVectorOfInt(benchmark::State& state) {
  // The integers are copied out before timing, so the loop walks contiguous values and follows no
  // reference.
  const std::vector<int> values(IntSet().begin(), IntSet().end());
  SumOver(state, values, [](int value) { return value; });
}
void IterateBindingListOfPerson(benchmark::State& state) {
  // Built from People() before SumOver starts timing, so only the walk is measured.
  BindingListOf<Person> people(People());
  SumOver(state, people, [](const Person* p) { return p->age; });
}
void IterateBindingListObjectStaticCast(benchmark::State& state) {
  BindingList people(PeopleAsItems());
  // As unchecked as the cast in Read; it holds because PeopleAsItems() contains nothing but Person
  // objects.
  SumOver(state, people, [](const ObjectRef& p) { return static_cast<const Person&>(*p).age; });
}

// The second and third strings of a row are benchmark names and must match those registered in
// main letter for letter; rename them in both places. The first is the row's label. As time
// ratios, 11 ns for the typed member against 10 ns for the untyped one gives 1.1, the goal of the
// first table.
void PrintTables(const brackenmoor::bench::RatioReporter& reporter) {
  using brackenmoor::bench::Comparison;
  using brackenmoor::bench::RatioKind;
  reporter.PrintComparisons(
      "Typed members against the untyped ones they call, with the caller's boxes (per item)",
      {
          {"BindingListOf<int>::Add / BindingList::Add(Box)", "Add/BindingListOf<int>",
           "Add/BindingList+Box", 1.1},
          {"OrderedSetOf<int>::Add / OrderedSet::Add(Box)", "Add/OrderedSetOf<int>",
           "Add/OrderedSet+Box", 1.1},
          {"BindingListOf<Person>::Add / BindingList::Add", "Add/BindingListOf<Person>",
           "Add/BindingList+ObjectRef", 1.1},
          {"OrderedSetOf<Person>::Add / OrderedSet::Add", "Add/OrderedSetOf<Person>",
           "Add/OrderedSet+ObjectRef", 1.1},
          {"OrderedSetOf<int>::Contains / Contains(Box)", "Contains/OrderedSetOf<int>",
           "Contains/OrderedSet+Box", 1.1},
          {"BindingListOf<int>::Contains / Contains(Box)", "Contains/BindingListOf<int>",
           "Contains/BindingList+Box", 1.1},
          {"OrderedSetOf<Person>::Contains / Contains", "Contains/OrderedSetOf<Person>",
           "Contains/OrderedSet+ObjectRef", 1.1},
          {"OrderedSetOf<int> range-for / OrderedSet + static_cast", "Iterate/OrderedSetOf<int>",
           "Iterate/OrderedSet+static_cast", 1.1},
          {"BindingListOf<Person> range-for / BindingList + static_cast",
           "Iterate/BindingListOf<Person>", "Iterate/BindingList+static_cast", 1.1},
      },
      RatioKind::kTimeRatio);
  // Rows without a fourth value state no goal. In the Unbox row the typed set is the divisor, so
  // there a larger ratio means a slower untyped loop.
  reporter.PrintComparisons(
      "Iteration over an OrderedSetOf<int> against its floor and against plain values",
      {
          {"OrderedSetOf<int> / vector<ObjectRef> of the same boxes", "Iterate/OrderedSetOf<int>",
           "Iterate/vector<ObjectRef>+static_cast", 1.5},
          {"OrderedSetOf<int> / vector<int>", "Iterate/OrderedSetOf<int>", "Iterate/vector<int>"},
          {"OrderedSet + Unbox<int> / OrderedSetOf<int>", "Iterate/OrderedSet+Unbox",
           "Iterate/OrderedSetOf<int>"},
          {"OrderedSetOf<int>::Contains / Contains of boxes made before",
           "Contains/OrderedSetOf<int>", "Contains/OrderedSet+preboxed"},
      },
      RatioKind::kTimeRatio);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Builds the shared data up front, so that the first benchmark to use it does not do so inside
  // its timed loop.
  People();
  IntSet();
  // Each typed benchmark stands right before its untyped counterpart, so the two sides of a ratio
  // are registered next to each other.
  const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
      {"Add/BindingListOf<int>", &AddBindingListOfInt},
      {"Add/BindingList+Box", &AddBindingListBox},
      {"Add/OrderedSetOf<int>", &AddOrderedSetOfInt},
      {"Add/OrderedSet+Box", &AddOrderedSetBox},
      {"Add/BindingListOf<Person>", &AddBindingListOfPerson},
      {"Add/BindingList+ObjectRef", &AddBindingListObject},
      {"Add/OrderedSetOf<Person>", &AddOrderedSetOfPerson},
      {"Add/OrderedSet+ObjectRef", &AddOrderedSetObject},
      {"Contains/OrderedSetOf<int>", &ContainsOrderedSetOfInt},
      {"Contains/OrderedSet+Box", &ContainsOrderedSetBox},
      {"Contains/OrderedSet+preboxed", &ContainsOrderedSetPreboxed},
      {"Contains/BindingListOf<int>", &ContainsBindingListOfInt},
      {"Contains/BindingList+Box", &ContainsBindingListBox},
      {"Contains/OrderedSetOf<Person>", &ContainsOrderedSetOfPerson},
      {"Contains/OrderedSet+ObjectRef", &ContainsOrderedSetObject},
      {"Iterate/OrderedSetOf<int>", &IterateOrderedSetOfInt},
      {"Iterate/OrderedSet+static_cast", &IterateOrderedSetStaticCast},
      {"Iterate/OrderedSet+Unbox", &IterateOrderedSetUnbox},
      {"Iterate/vector<ObjectRef>+static_cast", &IterateVectorOfBoxes},
      {"Iterate/vector<int>", &IterateVectorOfInt},
      {"Iterate/BindingListOf<Person>", &IterateBindingListOfPerson},
      {"Iterate/BindingList+static_cast", &IterateBindingListObjectStaticCast},
  };
  for (const auto& [name, run] : benchmarks)
    benchmark::RegisterBenchmark(name, run);
  brackenmoor::bench::RatioReporter reporter;
  // The reporter passed here takes the place of the library's default display reporter and
  // receives the results, which PrintTables then compares.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Without a run, as when the benchmarks are only listed, there are no times to compare and the
  // tables are left out.
  if (reporter.Ran())
    PrintTables(reporter);
  benchmark::Shutdown();
  return 0;
}
