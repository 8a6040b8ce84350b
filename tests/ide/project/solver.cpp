// The test module libplugin.solver.so, whose file name has ".so" inside, and its type.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace solver {
class Solver : public brackenmoor::platform::Object {};
}  // namespace solver

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kSolver{RegisterType<solver::Solver>().Base<Object>()};
}  // namespace
