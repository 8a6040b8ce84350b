// The stress program of the loader's lock: one thread takes stack snapshots and asks for its
// instantiating assembly without pause while another loads and unloads a module whose static
// initialisation does the same, inside dlopen. Exits 0 when every load is done; a snapshot
// that waited for the loader while holding a lock that the loading module needs would hang
// here for ever, so the test that runs this program gives it a time limit.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/reflection/stack_trace.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <module file> <loads>\n", argv[0]);
    return 2;
  }
  const char* const module = argv[1];
  const int loads = std::atoi(argv[2]);
  std::atomic<bool> done{false};
  std::thread snapshots([&done] {
    while (!done.load(std::memory_order_relaxed)) {
      const brackenmoor::platform::StackTrace trace;
      if (trace.FrameCount() == 0 ||
          brackenmoor::common::ReflectionUtilities::GetInstantiatingAssembly() == nullptr) {
        std::fprintf(stderr, "a snapshot found no frames\n");
        std::abort();
      }
    }
  });
  int failures = 0;
  for (int i = 0; i < loads && failures == 0; ++i) {
    void* handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      std::fprintf(stderr, "dlopen: %s\n", dlerror());
      ++failures;
      break;
    }
    using Creator = const brackenmoor::platform::Assembly* (*)();
    const auto creator =
        reinterpret_cast<Creator>(dlsym(handle, "brackenmoor_test_loader_lock_creator"));
    if (creator == nullptr || creator() == nullptr) {
      std::fprintf(stderr, "the module did not learn its instantiating assembly\n");
      ++failures;
    }
    dlclose(handle);
  }
  done.store(true, std::memory_order_relaxed);
  snapshots.join();
  return failures == 0 ? 0 : 1;
}
