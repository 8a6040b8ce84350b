// The design-time helpers' sort of type names against the obvious one, and the whole listing.
//
//   sort/...          10,000 type names sorted under de_DE: by ICU sort keys made once per
//                     name (CompareInfo::Sort) against std::sort collating each pair again
//   referenced/...    GetReferencedTypeNames over a project referencing four modules of 2,500
//                     public types each, against the same discovery and listing sorted with
//                     the collator per pair
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brackenmoor/common/design_time_utilities.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/globalization/compare_info.h"
#include "brackenmoor/platform/globalization/culture_info.h"
#include "design_time_names.h"
#include "ratio_reporter.h"
#include "support/fake_ide.h"

namespace {

using namespace brackenmoor::platform;
using brackenmoor::common::DesignTimeUtilities;

// Names deals its indices round robin over this many modules, and Project adds one reference for
// each number from 0 to 3, so changing it moves both the generated names and the modules that have
// to be found at run time.
constexpr std::size_t kModules = 4;

const CompareInfo& German() {
  return CultureInfo(u"de_DE").CompareInfo();
}

// Index i stands for type i / 4 of module i % 4, so neighbours come from different modules: i = 9
// gives type 2 of module 1, whose name ends in 100002. With 10,000 names each module contributes
// its types 0 to 2499.
std::vector<std::u16string> Names(std::size_t count) {
  std::vector<std::u16string> names;
  for (std::size_t i = 0; i < count; ++i)
    names.push_back(brackenmoor::bench::GeneratedTypeName(i % kModules, i / kModules));
  return names;
}

void SortBySortKeys(benchmark::State& state) {
  const std::vector<std::u16string> names = Names(static_cast<std::size_t>(state.range(0)));
  // The views point into the strings of names, which therefore has to stay alive and unchanged for
  // the whole run.
  const std::vector<std::u16string_view> views(names.begin(), names.end());
  const CompareInfo& compareInfo = German();
  for (auto _ : state) {
    // Every pass needs the unsorted order again, or the second pass would sort sorted input. Only
    // views are copied, and SortCollatingEachPair pays for the same copy inside its timed loop.
    std::vector<std::u16string_view> sorted = views;
    compareInfo.Sort(std::span(sorted), [](std::u16string_view name) { return name; });
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SortCollatingEachPair(benchmark::State& state) {
  const std::vector<std::u16string> names = Names(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::u16string_view> views(names.begin(), names.end());
  const CompareInfo& compareInfo = German();
  for (auto _ : state) {
    std::vector<std::u16string_view> sorted = views;
    // The comparison must be strict: with <= two names that collate as equal would each come
    // before the other, which std::sort does not allow. It runs on the order of n log n times,
    // roughly 13 times per name for 10,000 names.
    std::sort(sorted.begin(), sorted.end(), [&](std::u16string_view a, std::u16string_view b) {
      return compareInfo.Compare(a, b) < 0;
    });
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A project referencing the four generated modules.
brackenmoor::testing::FakeIde& Project() {
  // Built by the first caller and never deleted, so main and both referenced benchmarks share one
  // project and nothing of it is torn down at exit.
  static brackenmoor::testing::FakeIde* ide = [] {
    auto* made = new brackenmoor::testing::FakeIde;
    for (std::size_t module = 0; module < kModules; ++module) {
      made->AddReference(FromUtf8("brackenmoor-bench-types-" + std::to_string(module)));
    }
    return made;
  }();
  return *ide;
}

void ReferencedTypeNames(benchmark::State& state) {
  auto& ide = Project();
  std::size_t count = 0;
  for (auto _ : state) {
    // Empties the fake's call log so that entries cannot pile up from one pass to the next. Both
    // referenced benchmarks do this inside the timed part, so neither gains by it.
    ide.log->calls.clear();
    const std::vector<std::u16string> names =
        DesignTimeUtilities::GetReferencedTypeNames(ide.Provider());
    count = names.size();
    benchmark::DoNotOptimize(names.data());
  }
  // Four modules of 2,500 types make 10,000; a lower count in the last pass turns the run into an
  // error instead of a flattering time for a shorter list.
  if (count < 10000)
    state.SkipWithError("the generated modules did not load");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

void ReferencedTypeNamesCollatingEachPair(benchmark::State& state) {
  auto& ide = Project();
  for (auto _ : state) {
    ide.log->calls.clear();
    std::vector<std::u16string> names;
    for (const Assembly* assembly : DesignTimeUtilities::GetReferencedAssemblies(ide.Provider())) {
      for (const Type* type : assembly->GetTypes()) {
        if (type->IsPublic())
          names.push_back(type->FullName());
      }
    }
    // Collates by the current culture, which main sets before any benchmark runs, and not through
    // German().
    const CompareInfo& compareInfo = CultureInfo::CurrentCulture().CompareInfo();
    std::sort(names.begin(), names.end(), [&](const std::u16string& a, const std::u16string& b) {
      return compareInfo.Compare(a, b) < 0;
    });
    benchmark::DoNotOptimize(names.data());
  }
}

// Each Arg is appended to the run's name, giving sort/SortKeys/1000 and so on. The comparisons in
// main look runs up by these full names, so a changed size or name has to be changed there too.
BENCHMARK(SortBySortKeys)
    ->Name("sort/SortKeys")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SortCollatingEachPair)
    ->Name("sort/CollatorPerPair")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferencedTypeNames)
    ->Name("referenced/GetReferencedTypeNames")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferencedTypeNamesCollatingEachPair)
    ->Name("referenced/CollatorPerPair")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  CultureInfo::SetCurrentCulture(CultureInfo(u"de_DE.UTF-8"));
  // The generated modules are found by name, in their folder, as a host adds its own; the
  // first discovery loads them, before anything is timed.
  Assembly::AddSearchDirectory(BENCH_MODULE_DIRECTORY);
  const std::size_t types =
      DesignTimeUtilities::GetReferencedTypeNames(Project().Provider()).size();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  brackenmoor::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (!reporter.Ran()) {
    benchmark::Shutdown();
    return 0;
  }
  std::printf("GetReferencedTypeNames lists %zu types\n", types);
  reporter.PrintComparisons(
      "Sort by sort keys against std::sort collating each pair",
      {{"sort 1,000 names", "sort/SortKeys/1000", "sort/CollatorPerPair/1000"},
       {"sort 10,000 names", "sort/SortKeys/10000", "sort/CollatorPerPair/10000", 2.0},
       {"GetReferencedTypeNames, 10,000 types", "referenced/GetReferencedTypeNames",
        "referenced/CollatorPerPair"}});
  benchmark::Shutdown();
  return 0;
}
