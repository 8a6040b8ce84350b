// The test module libfault.so, whose static constructor crashes the process that loads it.
namespace {
struct Crash {
  Crash() { __builtin_trap(); }
};
const Crash kCrash;
}  // namespace
