// The reflection utilities side by side with what they stand on: GetInstantiatingAssembly
// against glibc's backtrace() of the four innermost frames and dladdr() of the last of them
// (what the answer needs when it lies just out of the asking member), at several depths of the
// same stack, GetProperty against a hand-written loop over
// the same property list, and CopyModifiedProperties of a ten-property component against the
// same ten getters and setters called directly with the same boxing. The ratios are printed
// after the run.
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/reflection/binding_flags.h"
#include "ratio_reporter.h"

namespace {

using brackenmoor::common::ReflectionUtilities;
using namespace brackenmoor::platform;

// --- The stack: the same recursion ends in the member that asks, or in backtrace().

constexpr int kDepths[] = {8, 32, 128};

// The member that wants to know who is calling it (frame 1 of its snapshot).
[[gnu::noinline]] const Assembly* AskWhoIsCalling() {
  const Assembly* creator = ReflectionUtilities::GetInstantiatingAssembly();
  // Using the result after the call keeps the call from becoming a tail call, which would replace
  // this function's frame with the callee's and shift the caller being looked for.
  benchmark::DoNotOptimize(creator);
  return creator;
}

// The four innermost frames and the module of the outermost of them.
[[gnu::noinline]] int TakeShortBacktrace() {
  // The array size is the depth limit: backtrace() writes at most this many addresses and returns
  // how many it wrote, which is lower on a shallower stack.
  std::array<void*, 4> frames;
  const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
  Dl_info info{};
  // A count of 4 looks up frames[3]. The check keeps an empty trace from indexing frame -1, and
  // found then stays 0, the value dladdr() also returns when no module holds the address.
  const int found = count > 0 ? dladdr(frames[static_cast<std::size_t>(count - 1)], &info) : 0;
  benchmark::DoNotOptimize(info.dli_fbase);
  // The sum carries no meaning of its own. It makes both results part of the return value, so
  // neither call's outcome goes unused.
  return count + found;
}

// The whole stack, which a StackTrace takes: how the cost of that grows with the depth.
[[gnu::noinline]] int TakeWholeBacktrace() {
  // 512 slots leave ample room above the deepest recursion of 128 levels plus the frames of main
  // and the benchmark library. A deeper stack would be cut off here, and the cost would stop
  // growing with depth.
  std::array<void*, 512> frames;
  const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
  benchmark::DoNotOptimize(frames.data());
  return count;
}

// Calls `bottom` `depth` frames further down; the work after the call keeps every frame.
template <class Bottom>
[[gnu::noinline]] std::intptr_t Recurse(int depth, Bottom bottom) {
  // Depth 0 still occupies a frame, so a depth of 8 puts nine Recurse frames above the bottom
  // call. The cast below is why the bottoms that produce an int wrap it in a void*.
  if (depth == 0)
    return reinterpret_cast<std::intptr_t>(bottom());
  std::intptr_t result = Recurse(depth - 1, bottom);
  benchmark::DoNotOptimize(result);
  // Each level adds one, so depth 8 returns the bottom's value plus 8. The number is only a data
  // dependency on the inner call and must not be read as an address.
  return result + 1;
}

void GetInstantiatingAssemblyAtDepth(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(Recurse(depth, [] { return AskWhoIsCalling(); }));
}

void BacktraceAtDepth(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The int is widened to pointer width before it becomes a void*, purely to fit Recurse's cast.
    // The pointer is never dereferenced.
    benchmark::DoNotOptimize(Recurse(
        depth, [] { return reinterpret_cast<void*>(std::intptr_t{TakeShortBacktrace()}); }));
  }
}

void WholeBacktraceAtDepth(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Recurse(
        depth, [] { return reinterpret_cast<void*>(std::intptr_t{TakeWholeBacktrace()}); }));
  }
}

// --- Properties: a component of ten properties over a base of four.

class Part : public Object {
 public:
  std::int32_t Width() const { return _width; }
  void SetWidth(std::int32_t v) { _width = v; }
  std::int32_t Height() const { return _height; }
  void SetHeight(std::int32_t v) { _height = v; }
  const std::u16string& Label() const { return _label; }
  // The string setters take their argument by value and move it in, so a caller passing an lvalue
  // pays for one copy and a caller passing a temporary for none.
  void SetLabel(std::u16string v) { _label = std::move(v); }
  double Weight() const { return _weight; }
  void SetWeight(double v) { _weight = v; }

  // The fields are public so that ModifiedComponent can fill them without going through the
  // setters that are being measured.
  std::int32_t _width = 0, _height = 0;
  std::u16string _label;
  double _weight = 0;
};

class Component : public Part {
 public:
  std::int32_t Left() const { return _left; }
  void SetLeft(std::int32_t v) { _left = v; }
  std::int32_t Top() const { return _top; }
  void SetTop(std::int32_t v) { _top = v; }
  const std::u16string& Name() const { return _name; }
  void SetName(std::u16string v) { _name = std::move(v); }
  const std::u16string& Text() const { return _text; }
  void SetText(std::u16string v) { _text = std::move(v); }
  bool Visible() const { return _visible; }
  void SetVisible(bool v) { _visible = v; }
  double Opacity() const { return _opacity; }
  void SetOpacity(double v) { _opacity = v; }

  std::int32_t _left = 0, _top = 0;
  std::u16string _name, _text;
  // These two start at something other than zero, and the registration below declares the same
  // values, true and 1.0, as defaults. Change both places together.
  bool _visible = true;
  double _opacity = 1;
};

// Objects at namespace scope in one source file are initialised in order of declaration, so Part
// is registered before Component names it as its base. Each DefaultValue belongs to the Property
// just before it, so the pairs must move together.
const TypeRegistration kPart{RegisterType<Part>()
                                 .Base<Object>()
                                 .Property(u"Width", &Part::Width, &Part::SetWidth)
                                 .DefaultValue(0)
                                 .Property(u"Height", &Part::Height, &Part::SetHeight)
                                 .DefaultValue(0)
                                 .Property(u"Label", &Part::Label, &Part::SetLabel)
                                 .DefaultValue(u"")
                                 .Property(u"Weight", &Part::Weight, &Part::SetWeight)
                                 .DefaultValue(0.0)};
const TypeRegistration kComponent{
    RegisterType<Component>()
        .Base<Part>()
        .Property(u"Left", &Component::Left, &Component::SetLeft)
        .DefaultValue(0)
        .Property(u"Top", &Component::Top, &Component::SetTop)
        .DefaultValue(0)
        .Property(u"Name", &Component::Name, &Component::SetName)
        .DefaultValue(u"")
        .Property(u"Text", &Component::Text, &Component::SetText)
        .DefaultValue(u"")
        .Property(u"Visible", &Component::Visible, &Component::SetVisible)
        .DefaultValue(true)
        .Property(u"Opacity", &Component::Opacity, &Component::SetOpacity)
        .DefaultValue(1.0)};

// The last listed property: the whole list is compared.
constexpr std::u16string_view kSought = u"Weight";

void GetPropertyByName(benchmark::State& state) {
  const Type& type = Type::Of<Component>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReflectionUtilities::GetProperty(type, kSought));
  }
}

void HandWrittenNameLoop(benchmark::State& state) {
  // The listing is fetched and copied into a vector before timing starts, so the loop below pays
  // for the name comparisons alone. The vector holds plain pointers and owns no property.
  const auto listed =
      Type::Of<Component>().GetProperties(BindingFlags::Instance | BindingFlags::Public);
  const std::vector<const PropertyInfo*> properties(listed.begin(), listed.end());
  for (auto _ : state) {
    // Exposing the array makes the compiler assume its contents may have changed, so the search
    // cannot be done once and reused for all iterations.
    benchmark::DoNotOptimize(properties.data());
    const PropertyInfo* found = nullptr;
    for (const PropertyInfo* property : properties) {
      if (property->Name() == kSought) {
        found = property;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}

// The same lookup written by hand as a function of GetProperty's shape: the platform's listing
// asked for on every call, then the loop.
[[gnu::noinline]] const PropertyInfo* HandWrittenLookup(const Type& type, TextView name) {
  // A null name answers null here, and this check must come before the loop, which dereferences
  // the name.
  if (!name)
    return nullptr;
  for (const PropertyInfo* property : type.GetProperties(
           BindingFlags::Instance | BindingFlags::Public | BindingFlags::GetProperty)) {
    if (property->Name() == *name)
      return property;
  }
  return nullptr;
}

void HandWrittenLookupWithListing(benchmark::State& state) {
  const Type& type = Type::Of<Component>();
  for (auto _ : state)
    benchmark::DoNotOptimize(HandWrittenLookup(type, kSought));
}

// Every property gets a value different from its registered default, such as false for Visible and
// 0.5 for Opacity, so none of the ten counts as unchanged. The strings exceed the seven char16_t
// that libstdc++ stores inline, so copying them allocates.
std::shared_ptr<Component> ModifiedComponent() {
  auto c = std::make_shared<Component>();
  c->_width = 10;
  c->_height = 20;
  c->_label = u"a label of some length";
  c->_weight = 2.5;
  c->_left = 3;
  c->_top = 4;
  c->_name = u"component1";
  c->_text = u"a text that the user typed";
  c->_visible = false;
  c->_opacity = 0.5;
  return c;
}

void CopyModifiedPropertiesOfTen(benchmark::State& state) {
  const ObjectRef src = ModifiedComponent();
  const ObjectRef dst = std::make_shared<Component>();
  for (auto _ : state) {
    ReflectionUtilities::CopyModifiedProperties(src, dst);
    // Forces the writes to be treated as visible in memory, so stores to the destination are not
    // dropped between iterations. The direct version does the same, to keep the two comparable.
    benchmark::ClobberMemory();
  }
}

template <class T, class Getter, class Setter>
void CopyDirectly(const Component& src, Component& dst, Getter get, Setter set) {
  // The caller names T because a string getter returns a const reference: T(...) makes the copy
  // that goes into the box. The setter then receives its argument from the unboxed value.
  const ObjectRef value = Box(T((src.*get)()));
  (dst.*set)(Unbox<T>(value));
}

void DirectCallsWithBoxing(benchmark::State& state) {
  const auto src = ModifiedComponent();
  // One destination serves all iterations, so from the second one on each setter overwrites a
  // value equal to the new one.
  const auto dst = std::make_shared<Component>();
  for (auto _ : state) {
    CopyDirectly<std::int32_t>(*src, *dst, &Component::Left, &Component::SetLeft);
    CopyDirectly<std::int32_t>(*src, *dst, &Component::Top, &Component::SetTop);
    CopyDirectly<std::u16string>(*src, *dst, &Component::Name, &Component::SetName);
    CopyDirectly<std::u16string>(*src, *dst, &Component::Text, &Component::SetText);
    CopyDirectly<bool>(*src, *dst, &Component::Visible, &Component::SetVisible);
    CopyDirectly<double>(*src, *dst, &Component::Opacity, &Component::SetOpacity);
    // Pointers to members of Part apply to a Component as well, so the inherited four go through
    // the same helper.
    CopyDirectly<std::int32_t>(*src, *dst, &Part::Width, &Part::SetWidth);
    CopyDirectly<std::int32_t>(*src, *dst, &Part::Height, &Part::SetHeight);
    CopyDirectly<std::u16string>(*src, *dst, &Part::Label, &Part::SetLabel);
    CopyDirectly<double>(*src, *dst, &Part::Weight, &Part::SetWeight);
    benchmark::ClobberMemory();
  }
}

}  // namespace

// ArgName makes the reported name end in "/depth:8" rather than "/8", and main looks results up by
// that text. The arguments must match kDepths, or the rows for a missing depth show no result.
BENCHMARK(GetInstantiatingAssemblyAtDepth)->ArgName("depth")->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(BacktraceAtDepth)->ArgName("depth")->Arg(8)->Arg(32)->Arg(128);
BENCHMARK(WholeBacktraceAtDepth)->ArgName("depth")->Arg(8)->Arg(32)->Arg(128);
// The registered name is the function's own, and main repeats it as a string, so renaming a
// benchmark means changing both.
BENCHMARK(GetPropertyByName);
BENCHMARK(HandWrittenNameLoop);
BENCHMARK(HandWrittenLookupWithListing);
BENCHMARK(CopyModifiedPropertiesOfTen);
BENCHMARK(DirectCallsWithBoxing);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows from argv, so whatever remains is a mistyped
  // or unsupported option and ends the program with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  brackenmoor::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (!reporter.Ran()) {
    benchmark::Shutdown();
    return 0;
  }
  using brackenmoor::bench::Comparison;
  std::vector<Comparison> comparisons;
  for (const int depth : kDepths) {
    const std::string d = std::to_string(depth);
    // The goal is an upper bound on our time over theirs: 300 ns against 200 ns gives 1.50 and is
    // met, while 320 ns gives 1.60 and is missed.
    comparisons.push_back({"GetInstantiatingAssembly vs 4-frame backtrace() + dladdr, depth " + d,
                           "GetInstantiatingAssemblyAtDepth/depth:" + d,
                           "BacktraceAtDepth/depth:" + d, 1.5});
  }
  comparisons.push_back(
      {"GetProperty vs a loop over a list held", "GetPropertyByName", "HandWrittenNameLoop", 1.5});
  comparisons.push_back({"GetProperty vs the loop with the listing", "GetPropertyByName",
                         "HandWrittenLookupWithListing", 1.5});
  comparisons.push_back({"CopyModifiedProperties vs direct calls, 10 properties",
                         "CopyModifiedPropertiesOfTen", "DirectCallsWithBoxing", 3.0});
  // The kind must be passed: the default is speedup, under which the goals above would be read as
  // minimums and the ratios inverted.
  reporter.PrintComparisons("Goals", comparisons, brackenmoor::bench::RatioKind::kTimeRatio);
  std::printf("\nCost against depth (ns per added level of recursion)\n");
  // Starts at 1 because each row compares a depth with the one before it, giving two rows: 8 to 32
  // and 32 to 128.
  for (std::size_t i = 1; i < std::size(kDepths); ++i) {
    const auto at = [&](const char* name, int depth) {
      // A benchmark left out by a filter yields NaN, which carries through the subtraction and
      // prints as such instead of a misleading number.
      return reporter.Median(std::string(name) + "/depth:" + std::to_string(depth));
    };
    const double levels = kDepths[i] - kDepths[i - 1];
    const auto perLevel = [&](const char* name) {
      // Subtracting cancels the cost that does not depend on depth. With 440 ns at depth 8 and 920
      // ns at depth 32, the 480 ns spread over 24 levels gives 20 ns per level, which includes the
      // recursion's own calls.
      return (at(name, kDepths[i]) - at(name, kDepths[i - 1])) / levels;
    };
    std::printf(
        "depth %3d to %3d  GetInstantiatingAssembly %7.1f  4-frame backtrace() + dladdr %7.1f  "
        "whole backtrace() %7.1f\n",
        kDepths[i - 1], kDepths[i], perLevel("GetInstantiatingAssemblyAtDepth"),
        perLevel("BacktraceAtDepth"), perLevel("WholeBacktraceAtDepth"));
  }
  benchmark::Shutdown();
  return 0;
}
