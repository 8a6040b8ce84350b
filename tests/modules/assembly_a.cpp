/*
 * The probes here ask, from this module's own code, who is calling, and keep or return the answer.
 * Constructor and hooks take it from GetInstantiatingAssembly; the snapshot functions return or
 * throw a StackTrace built in their own frame. Both hooks store the caller before they call their
 * base, so the answer is there even if the base raises.
 */
#include "assembly_a.h"

#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/core/type.h"

namespace assembly_a {

using brackenmoor::common::ReflectionUtilities;

Creation::Creation() : _creator(ReflectionUtilities::GetInstantiatingAssembly()) {}

Creation::~Creation() = default;

WatchedList::~WatchedList() = default;

void WatchedList::OnInsert(std::int32_t index, const brackenmoor::platform::ObjectRef& value) {
  // Overwritten at each insertion, so Inserter() tells of the latest one.
  _inserter = ReflectionUtilities::GetInstantiatingAssembly();
  CollectionBase::OnInsert(index, value);
}

WatchedBindingList::~WatchedBindingList() = default;

void WatchedBindingList::OnListChanged(const brackenmoor::platform::ListChangedEventArgs& e) {
  _notifier = ReflectionUtilities::GetInstantiatingAssembly();
  BindingList::OnListChanged(e);
}

brackenmoor::platform::StackTrace Snapshot() {
  brackenmoor::platform::StackTrace trace;
  return trace;
}

namespace {
// Not exported: the dynamic symbol table does not name it.
[[gnu::noinline]] brackenmoor::platform::StackTrace HiddenSnapshot() {
  // Kept out of line so that this function has its own frame; inlined, frame 0 would be
  // SnapshotFromHidden.
  brackenmoor::platform::StackTrace trace;
  return trace;
}
}  // namespace

brackenmoor::platform::StackTrace SnapshotFromHidden() {
  auto trace = HiddenSnapshot();
  return trace;
}

void ThrowSnapshot() {
  throw SnapshotError{brackenmoor::platform::StackTrace()};
}

namespace {
using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;
const TypeRegistration kCreation{RegisterType<Creation>().Base<Object>()};
}  // namespace

const void* ModuleAddress() {
  return &kCreation;
}

}  // namespace assembly_a
