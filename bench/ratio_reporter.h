// A console reporter that keeps the time of every run and, once the benchmarks are over, prints
// ratios between contenders from the medians of their repetitions.
//
//   brackenmoor::bench::RatioReporter reporter;
//   benchmark::RunSpecifiedBenchmarks(&reporter);
//   if (!reporter.Ran())  // --benchmark_list_tests, or a filter that matched none
//     return 0;
//   reporter.PrintGrouped("Speed against each contender", 2, "ToHex");
//   reporter.PrintComparisons("Goals", {{"ToHex 1 KiB vs memset", "encode/ToHex/1024",
//                                        "encode/memset/1024", 0.7}});
//
// Benchmarks are named as registered ("encode/plain/ToHex/1024"); the suffixes that Google
// Benchmark adds for repetitions ("/repeats:5") are left out of the names, so that a name means
// the same with and without --benchmark_repetitions. With repetitions, every repetition is a
// sample and the median of the samples stands for the benchmark; without, the one run does. Under
// --benchmark_report_aggregates_only the reported median is used.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

namespace brackenmoor::bench {

/// How a ratio between our time and a contender's is shown.
enum class RatioKind {
  kSpeedup,    ///< their time / our time: above 1 ours is faster (against a floor, ideally near 1)
  kTimeRatio,  ///< our time / their time: below 1 ours is faster
};

/// One line of PrintComparisons: ours against one contender, with an optional goal.
struct Comparison {
  std::string label;   ///< what the line says
  std::string ours;    ///< the benchmark name of ours
  std::string theirs;  ///< the benchmark name of the contender
  /// The goal for the ratio (at least this for kSpeedup, at most this for kTimeRatio); NaN for
  /// none.
  double goal = std::numeric_limits<double>::quiet_NaN();
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using benchmark::ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred)
        continue;
      const std::string name = NameOf(run);
      Entry& entry = Find(name);
      const double ns =
          run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.run_type == Run::RT_Iteration)
        entry.samples.push_back(ns);
      else if (run.aggregate_name == "median")
        entry.reportedMedian = ns;
    }
  }

  /// The median real time per iteration of the benchmark `name`, in nanoseconds; NaN when it
  /// did not run.
  double Median(std::string_view name) const {
    const auto found = _index.find(std::string(name));
    if (found == _index.end())
      return std::numeric_limits<double>::quiet_NaN();
    const Entry& entry = _entries[found->second];
    if (entry.samples.empty())
      return entry.reportedMedian;
    std::vector<double> sorted = entry.samples;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }

  /// The number of runs of `name` whose times were kept (the repetitions); 0 when it did not run
  /// or only its aggregates were reported.
  std::size_t Samples(std::string_view name) const {
    const auto found = _index.find(std::string(name));
    return found == _index.end() ? 0 : _entries[found->second].samples.size();
  }

  /// Whether any benchmark ran: not when the program only lists its benchmarks
  /// (--benchmark_list_tests) or the filter matched none, so that the caller prints no tables.
  bool Ran() const noexcept { return !_entries.empty(); }

  /// The names of the benchmarks that ran, in the order they were first reported.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Entry& entry : _entries)
      names.push_back(entry.name);
    return names;
  }

  /// The ratio of ours to theirs as `kind` shows it; NaN when either did not run.
  double Ratio(std::string_view ours, std::string_view theirs,
               RatioKind kind = RatioKind::kSpeedup) const {
    const double mine = Median(ours), other = Median(theirs);
    return kind == RatioKind::kSpeedup ? other / mine : mine / other;
  }

  /// Groups the benchmarks by their names with field `contenderField` (fields are separated by
  /// '/', counted from 0) left out, and prints for each group that holds `ours` in that field our
  /// median time and the ratio against every other contender of the group, in the order the
  /// groups first ran.
  void PrintGrouped(const char* title, std::size_t contenderField, std::string_view ours,
                    RatioKind kind = RatioKind::kSpeedup) const {
    std::map<std::string, std::size_t> groupIndex;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, double>>>> groups;
    for (const Entry& entry : _entries) {
      std::vector<std::string> fields = Split(entry.name);
      if (contenderField >= fields.size())
        continue;
      const std::string contender = fields[contenderField];
      fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(contenderField));
      std::string key;
      for (const std::string& field : fields)
        key += (key.empty() ? "" : "/") + field;
      const auto [at, added] = groupIndex.emplace(key, groups.size());
      if (added)
        groups.push_back({key, {}});
      groups[at->second].second.emplace_back(contender, Median(entry.name));
    }
    std::printf("\n%s (%s, medians of %s)\n", title, KindText(kind), RepetitionText().c_str());
    for (const auto& [key, contenders] : groups) {
      const auto mine = std::find_if(contenders.begin(), contenders.end(),
                                     [&](const auto& c) { return c.first == ours; });
      if (mine == contenders.end())
        continue;
      std::printf("%-40s %s %10.1f ns", key.c_str(), std::string(ours).c_str(), mine->second);
      for (const auto& [contender, ns] : contenders) {
        if (contender != ours)
          std::printf("  %s %.2f", contender.c_str(),
                      kind == RatioKind::kSpeedup ? ns / mine->second : mine->second / ns);
      }
      std::printf("\n");
    }
  }

  /// Prints one line for each comparison: both median times, the ratio and, where a goal is
  /// given, whether the ratio meets it.
  void PrintComparisons(const char* title, const std::vector<Comparison>& comparisons,
                        RatioKind kind = RatioKind::kSpeedup) const {
    std::printf("\n%s (%s, medians of %s)\n", title, KindText(kind), RepetitionText().c_str());
    std::printf("%-48s %12s %12s %8s %8s\n", "", "ours ns", "theirs ns", "ratio", "goal");
    for (const Comparison& c : comparisons) {
      const double ratio = Ratio(c.ours, c.theirs, kind);
      std::printf("%-48s %12.1f %12.1f %8.2f", c.label.c_str(), Median(c.ours), Median(c.theirs),
                  ratio);
      if (!std::isnan(c.goal)) {
        const bool met = kind == RatioKind::kSpeedup ? ratio >= c.goal : ratio <= c.goal;
        std::printf(" %s%-6.2f %s", kind == RatioKind::kSpeedup ? ">=" : "<=", c.goal,
                    std::isnan(ratio) ? "not run"
                    : met             ? "met"
                                      : "MISSED");
      }
      std::printf("\n");
    }
  }

 private:
  struct Entry {
    std::string name;
    std::vector<double> samples;  // nanoseconds per iteration, one per repetition
    double reportedMedian = std::numeric_limits<double>::quiet_NaN();
  };

  static std::string NameOf(const Run& run) {
    benchmark::BenchmarkName name = run.run_name;
    name.repetitions.clear();
    return name.str();
  }

  static std::vector<std::string> Split(const std::string& name) {
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (std::size_t end; (end = name.find('/', begin)) != std::string::npos; begin = end + 1)
      fields.push_back(name.substr(begin, end - begin));
    fields.push_back(name.substr(begin));
    return fields;
  }

  static const char* KindText(RatioKind kind) {
    return kind == RatioKind::kSpeedup ? "their time / ours, above 1 ours is faster"
                                       : "our time / theirs, below 1 ours is faster";
  }

  std::string RepetitionText() const {
    std::size_t least = std::numeric_limits<std::size_t>::max(), most = 0;
    for (const Entry& entry : _entries) {
      least = std::min(least, entry.samples.size());
      most = std::max(most, entry.samples.size());
    }
    if (most == 0)
      return "the reported aggregates";
    if (least == most)
      return std::to_string(most) + (most == 1 ? " run" : " runs");
    return std::to_string(least) + "-" + std::to_string(most) + " runs";
  }

  Entry& Find(const std::string& name) {
    const auto [at, added] = _index.emplace(name, _entries.size());
    if (added)
      _entries.push_back({name, {}});
    return _entries[at->second];
  }

  std::vector<Entry> _entries;
  std::map<std::string, std::size_t> _index;
};

}  // namespace brackenmoor::bench
