// MethodBase: the function whose code a stack frame runs.
#pragma once

#include <string>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::platform {

/// The native function that runs in a stack frame, as far as the module table knows it: the
/// module that holds its code, and its name where a symbol table has it. It lives in its
/// StackFrame.
class BRACKENMOOR_PLATFORM_API MethodBase final {
 public:
  /// The type that declares the function. Native code carries no class of its own, so this is
  /// the type that stands for the module's code, Assembly::ModuleType() ("<Module>"); its
  /// Assembly() is the module that holds the function's code.
  const Type* DeclaringType() const noexcept { return &_module->ModuleType(); }
  /// The module that holds the function's code.
  const platform::Assembly& Module() const noexcept { return *_module; }
  /// The function's demangled name, for diagnostics, where the module's dynamic symbol table
  /// holds a symbol that covers the code address; empty otherwise (hidden functions, stripped
  /// modules). Looks the symbol up on every call.
  std::u16string Name() const;
  /// The code address in the function (the call site, for frames other than the innermost).
  const void* CodeAddress() const noexcept { return _address; }

  /// Made by StackFrame.
  MethodBase(const void* address, const platform::Assembly& module) noexcept
      : _address(address), _module(&module) {}

 private:
  const void* _address;
  const platform::Assembly* _module;
};

}  // namespace brackenmoor::platform
