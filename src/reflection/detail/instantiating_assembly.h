// The stack walk of ReflectionUtilities::GetInstantiatingAssembly.
#pragma once

#include <cstdint>

#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/core/assembly.h"

namespace brackenmoor::common::detail {

/// Walks the calling thread's stack outward from frame `firstFrame`, numbered as a StackTrace
/// made by the caller would be (frame 0 is the caller), and gives the assembly of the first
/// frame whose method's declaring type lies in another assembly than `passedOver`; null when
/// there is none. Frames whose code lies in no module (no method) are passed over too. The walk
/// ends at the frame found: the frames outside it are never unwound.
BRACKENMOOR_COMMON_API const platform::Assembly* FirstAssemblyOutside(
    std::int32_t firstFrame, const platform::Assembly& passedOver);

}  // namespace brackenmoor::common::detail
