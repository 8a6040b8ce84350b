// The steps that the bindable list and the ordered set share: the batch choreography and the
// copy of the items.
#pragma once

#include <cstddef>
#include <vector>

#include "brackenmoor/common/binding_collection_base.h"
#include "brackenmoor/platform/collections/list.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/object.h"
#include "detail/stored_literal.h"

namespace brackenmoor::common::detail {

/// Runs `changes` under one suspension of `collection`'s notification and ends it with the
/// notifying resume. When `changes` fails, the suspension is ended all the same, so the
/// collection does not fall silent and its watchers get the reset that reads the changes made
/// before the error; the error of `changes` reaches the caller even if a subscriber fails
/// during that reset.
template <class Changes>
void RunBatch(BindingCollectionBase& collection, Changes&& changes) {
  collection.SuspendChangeNotification();
  try {
    changes();
  } catch (...) {
    try {
      collection.ResumeChangeNotification();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the batch's own error is the one to report
    }
    throw;
  }
  collection.ResumeChangeNotification();
}

/// Walks `items` once with one enumerator, calling `each` with every item in order. The
/// enumerator is released when the walk ends, also when it ends with an error.
template <class Each>
void ForEachItem(const platform::IEnumerable& items, Each&& each) {
  using namespace literals;
  const auto enumerator = items.GetEnumerator();
  if (!enumerator)
    throw platform::InvalidOperationException(u"The sequence gave no enumerator."_stored);
  while (enumerator->MoveNext())
    each(enumerator->Current());
}

/// A new array of the items of `list`, in order, filled by its CopyTo from element 0.
inline std::vector<platform::ObjectRef> CopyItems(const platform::IList& list) {
  std::vector<platform::ObjectRef> items(static_cast<std::size_t>(list.Count()));
  list.CopyTo(items, 0);
  return items;
}

}  // namespace brackenmoor::common::detail
