// A module of generated public types for the design-time benchmark, built several times, each
// with its own DESIGN_TIME_BENCH_MODULE number.
#include <array>
#include <cstddef>
#include <utility>

#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"
#include "design_time_names.h"

#define DESIGN_TIME_BENCH_CONCAT(a, b) a##b
// The operands of ## are not macro-expanded, so this extra level expands the module number first.
// With module 2 the result is design_time_bench_module_2; pasting directly would give every module
// the same name, ending in the macro's own name.
#define DESIGN_TIME_BENCH_NAMESPACE(n) DESIGN_TIME_BENCH_CONCAT(design_time_bench_module_, n)
#define DESIGN_TIME_BENCH_TYPES_NAMESPACE DESIGN_TIME_BENCH_NAMESPACE(DESIGN_TIME_BENCH_MODULE)

namespace DESIGN_TIME_BENCH_TYPES_NAMESPACE {

using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;

template <std::size_t I>
struct Generated final : Object {};

template <std::size_t I>
void Register() {
  [[maybe_unused]] static const TypeRegistration registration{
      RegisterType<Generated<I>>(brackenmoor::bench::GeneratedTypeName(DESIGN_TIME_BENCH_MODULE, I))
          .template Base<Object>()};
}

template <std::size_t... I>
constexpr std::array<void (*)(), sizeof...(I)> Registrations(std::index_sequence<I...>) {
  return {&Register<I>...};
}

// The initialiser runs while the module is being loaded, so loading alone registers the types.
const bool kRegistered = [] {
  for (const auto registration : Registrations(std::make_index_sequence<DESIGN_TIME_BENCH_TYPES>{}))
    registration();
  return true;
}();

}  // namespace DESIGN_TIME_BENCH_TYPES_NAMESPACE
