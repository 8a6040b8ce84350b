// StackTrace, StackFrame and MethodBase, over core's table of the loaded modules' code segments.
#include "brackenmoor/platform/reflection/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <unwind.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/reflection/detail/stack_walk.h"
#include "platform/core/module_table.h"

// The functions that take a snapshot must keep their own frames, which the unwinding skips by
// count: never inlined, cloned or split (GCC's noipa covers all three).
#if defined(__clang__)
#define BRACKENMOOR_KEEP_FRAME __attribute__((noinline))
#else
#define BRACKENMOOR_KEEP_FRAME __attribute__((noinline, noipa))
#endif

namespace brackenmoor::platform {
namespace detail {

namespace {

struct Unwinding {
  std::int64_t skip;  // wide enough for the walk's own frames on top of any skip asked for
  const ModuleTable* table;
  FrameVisitor visit;
  void* context;
};

_Unwind_Reason_Code VisitFrame(_Unwind_Context* context, void* data) {
  auto& unwinding = *static_cast<Unwinding*>(data);
  int beforeInstruction = 0;
  std::uintptr_t address = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (address == 0)
    return _URC_END_OF_STACK;
  // A return address lies after the call; the call itself is one byte back, in the caller.
  if (beforeInstruction == 0)
    --address;
  if (unwinding.skip > 0) {
    --unwinding.skip;
    return _URC_NO_REASON;
  }
  const StackFrame frame(reinterpret_cast<const void*>(address), unwinding.table);
  return unwinding.visit(frame, unwinding.context) ? _URC_NO_REASON : _URC_NORMAL_STOP;
}

// Walks the stack from its own caller outward: the first frame it sees is its own, then its
// caller's (WalkStack or a StackTrace constructor), then the frame numbered 0.
BRACKENMOOR_KEEP_FRAME void Unwind(std::int32_t skipFrames, FrameVisitor visit, void* context) {
  Unwinding unwinding{std::int64_t{1} + 1 + std::max<std::int32_t>(skipFrames, 0),
                      CurrentModuleTable(), visit, context};
  _Unwind_Backtrace(&VisitFrame, &unwinding);
  // Keeps this call from being a jump that would leave no frame to skip.
  asm volatile("" ::: "memory");
}

bool AppendFrame(const StackFrame& frame, void* frames) {
  static_cast<std::vector<StackFrame>*>(frames)->push_back(frame);
  return true;
}

}  // namespace

BRACKENMOOR_KEEP_FRAME void WalkStack(std::int32_t skipFrames, FrameVisitor visit, void* context) {
  Unwind(skipFrames, visit, context);
  asm volatile("" ::: "memory");
}

}  // namespace detail

BRACKENMOOR_KEEP_FRAME StackTrace::StackTrace() {
  _frames.reserve(64);
  detail::Unwind(0, &detail::AppendFrame, &_frames);
  asm volatile("" ::: "memory");
}

BRACKENMOOR_KEEP_FRAME StackTrace::StackTrace(std::int32_t skipFrames) {
  _frames.reserve(64);
  detail::Unwind(skipFrames, &detail::AppendFrame, &_frames);
  asm volatile("" ::: "memory");
}

const StackFrame* StackTrace::GetFrame(std::int32_t index) const noexcept {
  if (index < 0 || index >= FrameCount())
    return nullptr;
  return &_frames[static_cast<std::size_t>(index)];
}

const MethodBase* StackFrame::GetMethod() const {
  if (!_resolved) {
    if (const Assembly* module = _modules->Find(_address))
      _method.emplace(_address, *module);
    _resolved = true;
  }
  return _method ? &*_method : nullptr;
}

std::u16string StackFrame::ToString() const {
  const MethodBase* method = GetMethod();
  std::u16string name = method != nullptr ? method->Name() : std::u16string();
  if (name.empty()) {
    char address[2 + 2 * sizeof(void*) + 1];
    std::snprintf(address, sizeof address, "0x%zx", reinterpret_cast<std::uintptr_t>(_address));
    name = FromUtf8(address);
  }
  std::u16string text = u"at " + name;
  if (method != nullptr)
    text += u" in " + method->Module().Name();
  return text;
}

std::u16string StackTrace::ToString() const {
  std::u16string text;
  for (const StackFrame& frame : _frames)
    text += u"   " + frame.ToString() + u"\n";
  return text;
}

std::u16string MethodBase::Name() const {
  Dl_info info{};
  ElfW(Sym)* symbol = nullptr;
  if (dladdr1(_address, &info, reinterpret_cast<void**>(&symbol), RTLD_DL_SYMENT) == 0 ||
      info.dli_sname == nullptr || symbol == nullptr) {
    return {};
  }
  // dladdr gives the nearest symbol below the address, which for a hidden function is some
  // other function: only a symbol that covers the address names it.
  const auto start = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
  const auto at = reinterpret_cast<std::uintptr_t>(_address);
  if (at < start || at >= start + symbol->st_size)
    return {};
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), std::free);
  return FromUtf8(status == 0 && demangled ? demangled.get() : info.dli_sname);
}

}  // namespace brackenmoor::platform
