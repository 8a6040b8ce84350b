// The test module libstall.so, whose static constructor never returns.
#include <unistd.h>

namespace {
struct Hang {
  Hang() {
    for (;;)
      ::pause();
  }
};
const Hang kHang;
}  // namespace
