// The batch operations of the collections over C++ ranges and initializer lists, shared by
// BindingList and OrderedSet.
#pragma once

#include <initializer_list>

#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::common::detail {

/// Gives `Collection` AddItems, RemoveItems and SetItems over initializer lists and any range of
/// items (platform::ItemRange). Each hands its items, walked through the range's own iterators,
/// to the collection's own operation on a platform sequence (`const IEnumerable&`), so the steps
/// and notifications are those of that operation, and a derived class's replacement of it runs
/// too. The collection brings these in beside its own with `using BatchRanges::AddItems;` (and
/// so on).
template <class Collection>
class BatchRanges {
 public:
  /// AddItems over the items of `items`.
  void AddItems(std::initializer_list<platform::ObjectRef> items) {
    Self().AddItems(platform::SpanEnumerable(items));
  }
  /// AddItems over the items of the range `items`.
  template <class R>
  requires platform::ItemRange<R>
  void AddItems(R&& items) { Self().AddItems(platform::RangeEnumerable(items)); }
  /// RemoveItems over the items of `items`.
  void RemoveItems(std::initializer_list<platform::ObjectRef> items) {
    Self().RemoveItems(platform::SpanEnumerable(items));
  }
  /// RemoveItems over the items of the range `items`.
  template <class R>
  requires platform::ItemRange<R>
  void RemoveItems(R&& items) { Self().RemoveItems(platform::RangeEnumerable(items)); }
  /// SetItems over the items of `items`.
  void SetItems(std::initializer_list<platform::ObjectRef> items) {
    Self().SetItems(platform::SpanEnumerable(items));
  }
  /// SetItems over the items of the range `items`. A range that reads the collection itself
  /// finds it empty, as the sequence form does, since the clear comes before the walk.
  template <class R>
  requires platform::ItemRange<R>
  void SetItems(R&& items) { Self().SetItems(platform::RangeEnumerable(items)); }

 protected:
  BatchRanges() = default;
  ~BatchRanges() = default;

 private:
  Collection& Self() { return static_cast<Collection&>(*this); }
};

}  // namespace brackenmoor::common::detail
