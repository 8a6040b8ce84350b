// The static library libchassis.a, linked into machine.
namespace machine {
int Chassis() {
  return 4;
}
}  // namespace machine
