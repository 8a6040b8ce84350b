// A walk of the calling thread's stack that stops where its visitor has seen enough, for the
// modules built on the platform that want one answer from the innermost frames rather than a
// snapshot of them all.
#pragma once

#include <cstdint>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/reflection/stack_frame.h"

namespace brackenmoor::platform::detail {

/// Called by WalkStack with each frame, innermost first, and the context given to WalkStack;
/// returns false to end the walk. The frame lives for the call only.
using FrameVisitor = bool (*)(const StackFrame& frame, void* context);

/// Unwinds the calling thread's stack from the inside outward, numbering the frames as a
/// StackTrace made in the function that calls WalkStack would (frame 0 is that function), and
/// calls `visit` with each frame from frame `skipFrames` on (frame 0 for 0 or less) until it
/// returns false or the stack ends. Frames beyond the one at which `visit` returns false are
/// never unwound, so the cost does not grow with the stack's depth. The frames resolve their
/// methods from the same module table as a StackTrace, without allocating.
BRACKENMOOR_PLATFORM_API void WalkStack(std::int32_t skipFrames, FrameVisitor visit, void* context);

}  // namespace brackenmoor::platform::detail
