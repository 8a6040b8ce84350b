// StackTrace: a snapshot of the calling thread's native stack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/reflection/stack_frame.h"

namespace brackenmoor::platform {

/// A snapshot of the calling thread's stack, frames numbered from 0 for the function that
/// made the StackTrace outward. The frames are read by the unwinder from the modules' unwind
/// tables, so optimised code is walked correctly; a function appears only if it has a frame of
/// its own when the snapshot is taken:
///
/// - a function that the compiler inlined into its caller has no frame: the caller shows
///   instead. A function that must be seen is defined out of line, in a source file of its
///   module (or marked `[[gnu::noinline]]`);
/// - a call that is the last thing a function does (`return f();`) may become a jump, which
///   leaves no frame for the calling function: use the result after the call, or keep the call
///   from being the last thing done (a local with a destructor, a volatile access after it);
/// - a frame lies in the module whose code runs there: the code of a template or an inline
///   function that several modules instantiate runs from the one copy that the dynamic loader
///   chose for all of them, which may be another module's.
///
/// Modules are found from a table of the loaded modules that is made again only when modules
/// were loaded or unloaded since it was made, so a snapshot costs the unwinding and no symbol
/// lookups; a frame's function is resolved only when asked for. A StackTrace is used by one
/// thread at a time.
class BRACKENMOOR_PLATFORM_API StackTrace final {
 public:
  /// A snapshot of the calling thread's stack; frame 0 is the function that makes it.
  StackTrace();
  /// A snapshot that leaves out the `skipFrames` innermost frames (none for 0 or less), so that
  /// frame 0 is the caller `skipFrames` calls out from the function that makes it.
  explicit StackTrace(std::int32_t skipFrames);

  /// The number of frames.
  std::int32_t FrameCount() const noexcept { return static_cast<std::int32_t>(_frames.size()); }
  /// The frame numbered `index` (0 is the innermost), valid while this StackTrace lives; null
  /// when `index` is negative or not less than FrameCount().
  const StackFrame* GetFrame(std::int32_t index) const noexcept;
  /// Every frame, innermost first.
  const std::vector<StackFrame>& GetFrames() const noexcept { return _frames; }
  /// For diagnostics: one line per frame, innermost first, each "   " and the frame's
  /// ToString().
  std::u16string ToString() const;

 private:
  void Capture(std::int32_t skipFrames);

  std::vector<StackFrame> _frames;
};

}  // namespace brackenmoor::platform
