// StackFrame: one frame of a StackTrace.
#pragma once

#include <optional>
#include <string>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/reflection/method_base.h"

namespace brackenmoor::platform {

namespace detail {
struct ModuleTable;
}

/// One frame of a StackTrace: the code address it runs at and the function that holds it. A
/// frame lives in its StackTrace.
class BRACKENMOOR_PLATFORM_API StackFrame final {
 public:
  /// The code address: for the innermost frame where it stood, for the others the call
  /// instruction (the return address less one), so that it lies in the calling function.
  const void* CodeAddress() const noexcept { return _address; }
  /// The function that runs in the frame, valid while its StackTrace lives; null when the
  /// address lies in no loaded module (generated code). Resolved on first use from the module
  /// table of the moment the snapshot was taken.
  const MethodBase* GetMethod() const;
  /// For diagnostics: "at NAME in MODULE", "at 0xADDRESS in MODULE" where the function has no
  /// name, or "at 0xADDRESS" outside every module.
  std::u16string ToString() const;

  /// Made by StackTrace.
  StackFrame(const void* address, const detail::ModuleTable* modules) noexcept
      : _address(address), _modules(modules) {}

 private:
  const void* _address;
  const detail::ModuleTable* _modules;
  mutable bool _resolved = false;
  mutable std::optional<MethodBase> _method;
};

}  // namespace brackenmoor::platform
