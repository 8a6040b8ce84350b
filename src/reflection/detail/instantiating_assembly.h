// The stack walk of ReflectionUtilities::GetInstantiatingAssembly, over a given snapshot.
#pragma once

#include <cstdint>

#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/reflection/stack_trace.h"

namespace brackenmoor::common::detail {

/// The assembly of the first frame of `trace`, from `firstFrame` outward, whose method's
/// declaring type lies in another assembly than `passedOver`; null when there is none. Frames
/// whose code lies in no module (no method) are passed over too.
BRACKENMOOR_COMMON_API const platform::Assembly* FirstAssemblyOutside(
    const platform::StackTrace& trace, std::int32_t firstFrame,
    const platform::Assembly& passedOver);

}  // namespace brackenmoor::common::detail
