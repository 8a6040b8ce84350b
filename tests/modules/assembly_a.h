// Module A of the stack tests (libbrackenmoor-test-a.so): members that ask which module's code
// is calling them, called by the other modules, by the platform and by the common module.
#pragma once

#include <cstdint>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/reflection/stack_trace.h"

#define ASSEMBLY_A_API __attribute__((visibility("default")))

namespace assembly_a {

using brackenmoor::platform::Assembly;

/// Records, when made, the module whose code is making it.
class ASSEMBLY_A_API Creation : public brackenmoor::platform::Object {
 public:
  Creation();
  ~Creation() override;
  const Assembly* Creator() const noexcept { return _creator; }

 private:
  const Assembly* _creator;
};

/// A list whose insertion hook, which the platform's list base calls, asks who is inserting.
class ASSEMBLY_A_API WatchedList : public brackenmoor::platform::CollectionBase {
 public:
  ~WatchedList() override;
  const Assembly* Inserter() const noexcept { return _inserter; }

 protected:
  void OnInsert(std::int32_t index, const brackenmoor::platform::ObjectRef& value) override;

 private:
  const Assembly* _inserter = nullptr;
};

/// A bindable list whose notification hook, which the common module calls, asks who is
/// notifying.
class ASSEMBLY_A_API WatchedBindingList : public brackenmoor::common::BindingList {
 public:
  ~WatchedBindingList() override;
  const Assembly* Notifier() const noexcept { return _notifier; }

 protected:
  void OnListChanged(const brackenmoor::platform::ListChangedEventArgs& e) override;

 private:
  const Assembly* _notifier = nullptr;
};

/// A snapshot whose frame 0 is this function.
ASSEMBLY_A_API brackenmoor::platform::StackTrace Snapshot();

/// A snapshot whose frame 0 is a function of A that is not exported, and frame 1 this one.
ASSEMBLY_A_API brackenmoor::platform::StackTrace SnapshotFromHidden();

/// Carries a snapshot out of ThrowSnapshot.
struct ASSEMBLY_A_API SnapshotError {
  brackenmoor::platform::StackTrace trace;
};

/// Raises a SnapshotError whose frame 0 is this function.
[[noreturn]] ASSEMBLY_A_API void ThrowSnapshot();

/// An address inside the module.
ASSEMBLY_A_API const void* ModuleAddress();

}  // namespace assembly_a
