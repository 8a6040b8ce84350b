// The stack snapshot and GetInstantiatingAssembly, across the real modules A, B and C, the
// platform, the common module and a plug-in loaded by name.
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "assembly_a.h"
#include "assembly_b.h"
#include "assembly_c.h"
#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/reflection/detail/stack_walk.h"
#include "brackenmoor/platform/reflection/stack_trace.h"
#include "reflection/detail/instantiating_assembly.h"

namespace brackenmoor::platform {
namespace {

using common::ReflectionUtilities;

const Assembly& ModuleA() {
  return *Assembly::Of(assembly_a::ModuleAddress());
}
const Assembly& ModuleB() {
  return *Assembly::Of(assembly_b::ModuleAddress());
}
const Assembly& ModuleC() {
  return *Assembly::Of(assembly_c::ModuleAddress());
}
const Assembly& Core() {
  return Type::Of<Type>().Assembly();
}
const Assembly& CommonModule() {
  return *Assembly::Of(reinterpret_cast<const void*>(&ReflectionUtilities::GetProperty));
}
const Assembly& ThisProgram() {
  return *Assembly::Of(reinterpret_cast<const void*>(&ModuleA));
}

const Assembly& ModuleOf(const StackFrame& frame) {
  const MethodBase* method = frame.GetMethod();
  if (method == nullptr)
    throw std::logic_error("no method");
  return method->DeclaringType()->Assembly();
}

TEST(StackTrace, FrameZeroIsTheFunctionThatTakesItAndFramesOutwardAreItsCallers) {
  const StackTrace trace = assembly_b::SnapshotThroughA();
  ASSERT_GE(trace.FrameCount(), 3);
  EXPECT_EQ(&ModuleOf(*trace.GetFrame(0)), &ModuleA());
  EXPECT_EQ(trace.GetFrame(0)->GetMethod()->Name(), u"assembly_a::Snapshot()");
  EXPECT_EQ(&ModuleOf(*trace.GetFrame(1)), &ModuleB());
  EXPECT_EQ(trace.GetFrame(1)->GetMethod()->Name(), u"assembly_b::SnapshotThroughA()");
  EXPECT_EQ(&ModuleOf(*trace.GetFrame(2)), &ThisProgram());
  EXPECT_EQ(trace.GetFrame(0)->ToString(), u"at assembly_a::Snapshot() in brackenmoor-test-a");
  const std::u16string text = trace.ToString();
  EXPECT_EQ(text.rfind(u"   at assembly_a::Snapshot() in brackenmoor-test-a\n"
                       u"   at assembly_b::SnapshotThroughA() in brackenmoor-test-b\n",
                       0),
            0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), trace.FrameCount());
  EXPECT_EQ(trace.GetFrame(trace.FrameCount()), nullptr);
  EXPECT_EQ(trace.GetFrame(-1), nullptr);
  EXPECT_EQ(trace.GetFrames().size(), static_cast<std::size_t>(trace.FrameCount()));

  // A frame's method is declared by the module's own type, which no listing shows.
  const Type& declaring = *trace.GetFrame(0)->GetMethod()->DeclaringType();
  EXPECT_EQ(&declaring, &ModuleA().ModuleType());
  EXPECT_EQ(declaring.FullName(), u"<Module>");
  EXPECT_FALSE(declaring.IsPublic());
  const auto types = ModuleA().GetTypes();
  EXPECT_EQ(std::find(types.begin(), types.end(), &declaring), types.end());
}

TEST(StackTrace, AReturnAddressIsMappedToItsCallSite) {
  // B's call of A is its last instruction: the return address lies past B's function, and
  // only the call site names B.
  try {
    assembly_b::ThrowThroughA();
  } catch (const assembly_a::SnapshotError& error) {
    ASSERT_GE(error.trace.FrameCount(), 2);
    EXPECT_EQ(error.trace.GetFrame(0)->GetMethod()->Name(), u"assembly_a::ThrowSnapshot()");
    EXPECT_EQ(error.trace.GetFrame(1)->GetMethod()->Name(), u"assembly_b::ThrowThroughA()");
    EXPECT_EQ(&ModuleOf(*error.trace.GetFrame(1)), &ModuleB());
  }
}

TEST(StackTrace, AFunctionThatNoSymbolCoversHasNoName) {
  // The nearest exported symbol below a hidden function is another function: it is not taken.
  const StackTrace trace = assembly_a::SnapshotFromHidden();
  ASSERT_GE(trace.FrameCount(), 2);
  EXPECT_EQ(&ModuleOf(*trace.GetFrame(0)), &ModuleA());
  EXPECT_EQ(trace.GetFrame(0)->GetMethod()->Name(), u"");
  EXPECT_EQ(trace.GetFrame(0)->ToString().rfind(u"at 0x", 0), 0u);
  EXPECT_NE(trace.GetFrame(0)->ToString().find(u" in brackenmoor-test-a"), std::u16string::npos);
  EXPECT_EQ(trace.GetFrame(1)->GetMethod()->Name(), u"assembly_a::SnapshotFromHidden()");
}

// Skips from none to past the end of the stack, the edges of the 32-bit range among them: a
// skip past the stack gives no frames, a skip of 0 or less gives every frame.
TEST(StackTrace, SkippedFramesAreLeftOut) {
  const StackTrace full;
  const StackTrace skipped(1);
  ASSERT_EQ(skipped.FrameCount(), full.FrameCount() - 1);
  EXPECT_EQ(skipped.GetFrame(0)->GetMethod()->DeclaringType(),
            full.GetFrame(1)->GetMethod()->DeclaringType());
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    std::int32_t skip;
    std::int32_t frames;
  } cases[] = {
      {0, full.FrameCount()},
      {-5, full.FrameCount()},
      {kMin, full.FrameCount()},
      {full.FrameCount() - 1, 1},
      {full.FrameCount(), 0},
      {1 << 20, 0},
      {kMax - 2, 0},
      {kMax - 1, 0},
      {kMax, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StackTrace(c.skip).FrameCount(), c.frames) << "skip " << c.skip;
}

// One thread takes snapshots while another loads a module whose static initialisation asks for
// its instantiating assembly, inside dlopen. A snapshot that asked the loader while holding a
// lock that the loading module waits for would hang both threads; the sanitizers cannot see the
// loader's lock, so the stress runs in a program of its own, stopped and failed after a time
// limit.
TEST(StackTrace, SnapshotsWhileAModuleIsLoadedFromAnotherThreadDoNotHang) {
  const std::string program = LOADER_STRESS_PROGRAM;
  const std::string module = LOADER_LOCK_MODULE;
  const std::string loads = "2000";
  char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(module.c_str()),
                             const_cast<char*>(loads.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ), 0);
  constexpr auto kLimit = std::chrono::seconds(60);
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the stress program hung: still running after " << kLimit.count() << " s";
  }
  ASSERT_EQ(ended, child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

void SnapshotInto(void* trace) {
  static_cast<std::unique_ptr<StackTrace>*>(trace)->reset(new StackTrace());
}

TEST(StackTrace, AModuleLoadedAfterEarlierSnapshotsIsKnownToLaterOnes) {
  const StackTrace before;  // the module table as it is now
  Assembly::AddSearchDirectory(PLUGIN_DIRECTORY);
  const Assembly* plugin = Assembly::Load(u"brackenmoor-test-plugin");
  const std::string file =
      (std::filesystem::path(PLUGIN_DIRECTORY) / "libbrackenmoor-test-plugin.so").string();
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  using Call = void (*)(void (*)(void*), void*);
  const auto call = reinterpret_cast<Call>(dlsym(handle, "brackenmoor_test_plugin_call"));
  ASSERT_NE(call, nullptr);
  std::unique_ptr<StackTrace> trace;
  call(&SnapshotInto, &trace);
  ASSERT_GE(trace->FrameCount(), 2);
  EXPECT_EQ(&ModuleOf(*trace->GetFrame(1)), plugin);
  EXPECT_EQ(trace->GetFrame(1)->GetMethod()->Name(), u"brackenmoor_test_plugin_call");
  EXPECT_EQ(&ModuleOf(*before.GetFrame(0)), &ThisProgram());
  // A snapshot taken by the plug-in's static initialisation, while the loader was loading it,
  // already knew the plug-in.
  using LoadTrace = const StackTrace* (*)();
  const auto loadTrace =
      reinterpret_cast<LoadTrace>(dlsym(handle, "brackenmoor_test_plugin_load_trace"));
  ASSERT_NE(loadTrace, nullptr);
  ASSERT_GE(loadTrace()->FrameCount(), 1);
  EXPECT_EQ(&ModuleOf(*loadTrace()->GetFrame(0)), plugin);
  dlclose(handle);  // the module's own count: the loader keeps it (it is never unloaded)
}

TEST(GetInstantiatingAssembly, GivesTheModuleThatCallsTheAskingMember) {
  EXPECT_EQ(assembly_b::MakeCreation()->Creator(), &ModuleB());
  EXPECT_EQ(assembly_b::CreatorOfLocal(), &ModuleB());
  const assembly_a::Creation here;
  EXPECT_EQ(here.Creator(), &ThisProgram());
  EXPECT_EQ(std::make_shared<assembly_a::Creation>()->Creator(), &ThisProgram());
}

TEST(GetInstantiatingAssembly, PassesOverTheCoreLibrarysFramesOnly) {
  // C calls the platform's list base, which calls A's hook: the platform's frames are passed
  // over and C is found.
  assembly_a::WatchedList list;
  EXPECT_EQ(assembly_c::InsertThroughPlatform(list), &ModuleC());
  static_cast<IList&>(list).Add(Box(2));
  EXPECT_EQ(list.Inserter(), &ThisProgram());

  // The common module calls A's notification hook: its frame is not passed over.
  assembly_a::WatchedBindingList bindable;
  bindable.Add(Box(1));
  EXPECT_EQ(bindable.Notifier(), &CommonModule());
  EXPECT_NE(&CommonModule(), &Core());
}

// The walk numbers frames as a snapshot taken in the same function does: from every frame of
// the snapshot, passing over that frame's module, it finds the next frame in another module.
TEST(GetInstantiatingAssembly, TheWalkStartsAtTheFrameAskedForAndEndsAtTheFirstQualifyingOne) {
  const StackTrace full;
  ASSERT_GE(full.FrameCount(), 3);
  const auto moduleOf = [&](std::int32_t i) -> const Assembly* {
    const MethodBase* method = full.GetFrame(i)->GetMethod();
    return method != nullptr ? &method->DeclaringType()->Assembly() : nullptr;
  };
  for (std::int32_t first = 0; first < full.FrameCount(); ++first) {
    const Assembly* passedOver = moduleOf(first);
    if (passedOver == nullptr)
      continue;
    const Assembly* expected = nullptr;
    for (std::int32_t i = first; i < full.FrameCount() && expected == nullptr; ++i) {
      if (moduleOf(i) != nullptr && moduleOf(i) != passedOver)
        expected = moduleOf(i);
    }
    EXPECT_EQ(common::detail::FirstAssemblyOutside(first, *passedOver), expected)
        << "from frame " << first;
  }
  EXPECT_EQ(common::detail::FirstAssemblyOutside(0, Core()), &ThisProgram());
  EXPECT_EQ(common::detail::FirstAssemblyOutside(-5, Core()), &ThisProgram());
}

TEST(GetInstantiatingAssembly, AStackWithoutAQualifyingFrameGivesNull) {
  const StackTrace full;
  ASSERT_GE(full.FrameCount(), 3);
  // A walk that starts past the outermost frame, the edge of the 32-bit range among them.
  for (const std::int32_t first :
       {full.FrameCount(), std::int32_t{1} << 20, std::numeric_limits<std::int32_t>::max()})
    EXPECT_EQ(common::detail::FirstAssemblyOutside(first, Core()), nullptr) << first;
  // Every frame examined lies in the module passed over: the walk starts at the outermost
  // frame and passes over that frame's module.
  const std::int32_t last = full.FrameCount() - 1;
  EXPECT_EQ(common::detail::FirstAssemblyOutside(last, ModuleOf(*full.GetFrame(last))), nullptr);
}

struct Walked {
  std::vector<const void*> addresses;
  std::size_t stopAfter = std::numeric_limits<std::size_t>::max();
};

bool Record(const StackFrame& frame, void* data) {
  auto& walked = *static_cast<Walked*>(data);
  walked.addresses.push_back(frame.CodeAddress());
  return walked.addresses.size() < walked.stopAfter;
}

TEST(StackWalk, VisitsTheFramesOfASnapshotInnermostFirstFromTheSkipOn) {
  const StackTrace full;
  ASSERT_GE(full.FrameCount(), 4);
  // Frame 0 is this function at another call site; the frames outside it are the snapshot's.
  std::vector<const void*> expected;
  for (const StackFrame& frame : full.GetFrames())
    expected.push_back(frame.CodeAddress());
  const struct {
    std::int32_t skip;
    std::size_t first;  // of the snapshot's frames
  } cases[] = {{1, 1},
               {2, 2},
               {full.FrameCount() - 1, static_cast<std::size_t>(full.FrameCount() - 1)},
               {full.FrameCount(), expected.size()},
               {1 << 20, expected.size()},
               {std::numeric_limits<std::int32_t>::max(), expected.size()}};
  for (const auto& c : cases) {
    Walked walked;
    detail::WalkStack(c.skip, &Record, &walked);
    EXPECT_EQ(walked.addresses,
              std::vector<const void*>(expected.begin() + static_cast<std::ptrdiff_t>(c.first),
                                       expected.end()))
        << "skip " << c.skip;
  }
  Walked all;
  detail::WalkStack(0, &Record, &all);
  ASSERT_EQ(all.addresses.size(), expected.size());
  EXPECT_EQ(Assembly::Of(all.addresses[0]), &ThisProgram());
  EXPECT_TRUE(std::equal(all.addresses.begin() + 1, all.addresses.end(), expected.begin() + 1));
  Walked negative;
  detail::WalkStack(-5, &Record, &negative);
  EXPECT_EQ(negative.addresses.size(), expected.size());
}

TEST(StackWalk, EndsAtTheFrameWhereTheVisitorSaysSo) {
  const StackTrace full;
  ASSERT_GE(full.FrameCount(), 4);
  for (const std::size_t stopAfter : {std::size_t{1}, std::size_t{3}}) {
    Walked walked;
    walked.stopAfter = stopAfter;
    detail::WalkStack(1, &Record, &walked);
    ASSERT_EQ(walked.addresses.size(), stopAfter);
    EXPECT_EQ(walked.addresses[0], full.GetFrame(1)->CodeAddress());
  }
}

TEST(GetInstantiatingAssemblyConcurrency, ThreadsSeeTheirOwnStacks) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (std::size_t t = 0; t < wrong.size(); ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 200; ++i) {
        if (t % 2 == 0 ? assembly_b::MakeCreation()->Creator() != &ModuleB()
                       : assembly_a::Creation().Creator() != &ThisProgram()) {
          ++wrong[t];
        }
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace brackenmoor::platform
