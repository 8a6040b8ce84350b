// A module whose file name, "libmy module.so", gives an assembly name with a space: tests open
// it by its path and then find it by that name among the loaded modules.

/// An address in the module, for Assembly::Of.
extern "C" __attribute__((visibility("default"))) int brackenmoor_test_spaced_marker() {
  return 7;
}
