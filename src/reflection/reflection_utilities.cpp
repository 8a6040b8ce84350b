#include "brackenmoor/common/reflection_utilities.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "brackenmoor/platform/component_model/property_descriptor.h"
#include "brackenmoor/platform/component_model/type_descriptor.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/reflection/binding_flags.h"
#include "brackenmoor/platform/reflection/detail/stack_walk.h"
#include "detail/stored_literal.h"
#include "reflection/detail/instantiating_assembly.h"

namespace brackenmoor::common {

using namespace detail::literals;
using platform::Assembly;
using platform::BindingFlags;
using platform::ObjectRef;
using platform::PropertyDescriptor;
using platform::PropertyInfo;
using platform::Type;

const Assembly* ReflectionUtilities::LoadAssembly(platform::TextView name) {
  try {
    return Assembly::Load(name);
  } catch (const abi::__forced_unwind&) {
    throw;  // a thread cancelled in a module's static constructor must go on unwinding
  } catch (...) {
    // Every failure of the load gives null; nothing else is reported.
    return nullptr;
  }
}

const PropertyInfo* ReflectionUtilities::GetProperty(const Type& type,
                                                     platform::TextView propertyName) {
  const auto properties =
      type.GetProperties(BindingFlags::Instance | BindingFlags::Public | BindingFlags::GetProperty);
  if (!propertyName)
    return nullptr;
  for (const PropertyInfo* property : properties) {
    if (property->Name() == *propertyName)
      return property;
  }
  return nullptr;
}

void ReflectionUtilities::CopyModifiedProperties(const ObjectRef& src, const ObjectRef& dst) {
  if (src == nullptr)
    throw platform::ArgumentNullException(u"src"_stored);
  if (dst == nullptr)
    throw platform::ArgumentNullException(u"dst"_stored);
  if (&src->GetType() != &dst->GetType())
    throw platform::ArgumentException(
        u"The source and the destination are not objects of one and the same type."_stored);
  // Held here: a getter or setter may drop the references that the caller passed.
  const ObjectRef source = src;
  const ObjectRef destination = dst;

  const auto properties = platform::TypeDescriptor::GetProperties(source);
  // The enumerator's destructor releases the enumeration on every path out of the walk.
  const auto enumerator = properties->GetEnumerator();
  // A collection that can change may lose a descriptor to a getter or setter while it is in use,
  // so each one is held here; a read-only one keeps its descriptors as long as it lives.
  const bool mayChange = !properties->IsReadOnly();
  while (enumerator->MoveNext()) {
    const ObjectRef held = mayChange ? enumerator->Current() : nullptr;
    const auto& property =
        static_cast<const PropertyDescriptor&>(mayChange ? *held : *enumerator->Current());
    if (!property.IsBrowsable())
      continue;
    if (property.IsReadOnly())
      continue;
    if (!property.ShouldSerializeValue(source))
      continue;
    try {
      property.SetValue(destination, property.GetValue(source));
    } catch (const abi::__forced_unwind&) {
      throw;  // a thread being cancelled must go on unwinding
    } catch (...) {
      // A property that cannot be read or written is left as it is; the copy goes on.
    }
  }
}

// The functions that walk the stack keep their own frames, which the walk skips by count: never
// inlined, cloned or split (GCC's noipa covers all three).
#if defined(__clang__)
#define BRACKENMOOR_KEEP_FRAME __attribute__((noinline))
#else
#define BRACKENMOOR_KEEP_FRAME __attribute__((noinline, noipa))
#endif

namespace detail {

namespace {

struct Search {
  const Assembly* passedOver;
  const Assembly* found = nullptr;
};

bool KeepLooking(const platform::StackFrame& frame, void* data) {
  auto& search = *static_cast<Search*>(data);
  const platform::MethodBase* method = frame.GetMethod();
  if (method == nullptr || method->DeclaringType() == nullptr)
    return true;
  const Assembly* assembly = &method->DeclaringType()->Assembly();
  if (assembly == search.passedOver)
    return true;
  search.found = assembly;
  return false;
}

}  // namespace

BRACKENMOOR_KEEP_FRAME const Assembly* FirstAssemblyOutside(std::int32_t firstFrame,
                                                            const Assembly& passedOver) {
  Search search{&passedOver};
  // One more for this function's own frame; no stack has the largest count of frames, so
  // leaving that count as it is skips the whole stack all the same.
  const std::int32_t skip = firstFrame < std::numeric_limits<std::int32_t>::max()
                                ? std::max(firstFrame, 0) + 1
                                : firstFrame;
  platform::detail::WalkStack(skip, &KeepLooking, &search);
  return search.found;
}

}  // namespace detail

BRACKENMOOR_KEEP_FRAME const Assembly* ReflectionUtilities::GetInstantiatingAssembly() {
  const Assembly& core = Type::Of<Type>().Assembly();
  const Assembly* found = detail::FirstAssemblyOutside(2, core);
  // Keeps the call from being a jump that would leave no frame of this function to skip.
  asm volatile("" ::: "memory");
  return found;
}

}  // namespace brackenmoor::common
