// The test module libflare.so, whose static constructor raises, which ends the process that
// loads it (std::terminate).
#include <stdexcept>

namespace {
struct Raise {
  Raise() { throw std::runtime_error("flare: the static constructor raises"); }
};
const Raise kRaise;
}  // namespace
