// BindingList: a change-notifying list of arbitrary items with batch operations that end in a
// single reset notification.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ranges>
#include <utility>
#include <vector>

#include "brackenmoor/common/binding_collection_base.h"
#include "brackenmoor/common/detail/batch_ranges.h"
#include "brackenmoor/common/detail/typed_view_key.h"
#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::common {

/// A list of items, duplicates and null items allowed, that notifies its ListChanged
/// subscribers of every change. Every operation but Item can be replaced by a derived class,
/// and the batch operations reach Add and Remove through virtual dispatch, so replacing those
/// changes the batches too.
///
/// A batch operation (AddItems, RemoveItems, SetItems, Set) runs under one suspension of its
/// own: the notifications of its single changes are dropped, and it ends with one Reset when
/// the list was not suspended before (none inside a caller's suspension, whose resume then
/// brings the reset). When a batch fails, the changes made before the error stay, its
/// suspension is ended all the same (with its reset), and the error reaches the caller.
///
/// These operations are the list's own: the list contract (IList) stays reachable through
/// `IList&`, and changes made through it are notified alike.
///
/// Beside them the list speaks C++: it is a read-only random-access range of its items
/// (CollectionBase), it can be made from an initializer list or any range of items, and the
/// batch operations take any such range too:
///
///   BindingList list{Box(1), Box(2)};
///   list.SetItems(std::vector{Box(3), Box(4)});
///   for (const ObjectRef& item : list) ...
class BRACKENMOOR_COMMON_API BindingList : public BindingCollectionBase,
                                           public detail::BatchRanges<BindingList> {
 public:
  /// An empty list.
  BindingList();
  /// A list holding `items` in order, duplicates and nulls included. It is filled as
  /// BindingList::AddItems fills a list, before any derived class exists: a derived class's
  /// Add and hooks are not called for these items. A derived class that needs them fills
  /// itself in its own constructor with AddItems.
  BindingList(std::initializer_list<platform::ObjectRef> items) : BindingList() {
    FillOnConstruction(platform::SpanEnumerable(items));
  }
  /// A list holding the items of the sequence `items`, filled as the initializer-list
  /// constructor says.
  explicit BindingList(const platform::IEnumerable& items) : BindingList() {
    FillOnConstruction(items);
  }
  /// A list holding the items of the range `items`, filled as the initializer-list constructor
  /// says.
  template <class R>
  requires platform::ItemRange<R>
  explicit BindingList(R&& items) : BindingList() {
    FillOnConstruction(platform::RangeEnumerable(items));
  }
  ~BindingList() override;

  /// The item at `index`. Raises ArgumentOutOfRangeException for a position outside the list.
  platform::ObjectRef Item(std::int32_t index) const;
  /// Appends `value` (null allowed); notifies ItemAdded with its position.
  virtual void Add(platform::ObjectRef value) {
    detail::ListEngine::AddItem(*this, std::move(value));
  }
  /// Appends every item of `items`, in order, through Add; one Reset at the end.
  virtual void AddItems(const platform::IEnumerable& items);
  /// Removes every item of `items`, in order, through Remove; one Reset at the end.
  virtual void RemoveItems(const platform::IEnumerable& items);
  /// Clears the list, then appends every item of `items` through Add; one Reset at the end.
  /// Since the clear comes first, the list given as its own sequence ends up empty.
  virtual void SetItems(const platform::IEnumerable& items);
  /// Clears the list, then appends `item` through Add unless it is null; one Reset at the end.
  virtual void Set(platform::ObjectRef item);
  /// The position of the first item equal to `value`, or -1. Raises ArgumentNullException for
  /// a null `value`.
  virtual std::int32_t IndexOf(const platform::ObjectRef& value) const;
  /// Removes the first item equal to `value` (null allowed); notifies ItemDeleted with the
  /// position that it had. An item that the list does not hold is ignored.
  virtual void Remove(const platform::ObjectRef& value);
  /// Whether an item equal to `value` (null allowed) is held.
  virtual bool Contains(const platform::ObjectRef& value) const;
  /// A new array of the items in list order; later changes of the list do not touch it.
  virtual std::vector<platform::ObjectRef> GetItems() const;

  // AddItems, RemoveItems and SetItems over initializer lists and ranges of items; each hands
  // its items to the sequence form above by virtual dispatch. A derived class that replaces one
  // of those brings these back beside it with `using BindingList::AddItems;` (and so on).
  using BatchRanges::AddItems;
  using BatchRanges::RemoveItems;
  using BatchRanges::SetItems;

 protected:
  /// For BindingListOf<T>: an empty list that accepts only the items that `check` accepts.
  BindingList(detail::TypedViewKey, const platform::detail::ItemTypeCheck& check);
  /// For BindingListOf<T>: a list that accepts only the items that `check` accepts, holding
  /// `items`, filled as the initializer-list constructor says.
  BindingList(detail::TypedViewKey key, const platform::detail::ItemTypeCheck& check,
              const platform::IEnumerable& items)
      : BindingList(key, check) {
    FillOnConstruction(items);
  }
  /// For BindingListOf<T> of exactly that class: BindingList::Add of `value`, an item that the
  /// list accepts by its type known at compile time, which a plain append does not check again.
  void AddAccepted(detail::TypedViewKey, platform::ObjectRef value) {
    detail::ListEngine::AddAcceptedItem(*this, std::move(value));
  }

 private:
  // (What the list learns of its hooks meanwhile holds while the object is a BindingList: the
  // list learns again once it dispatches as a derived class.)
  void FillOnConstruction(const platform::IEnumerable& items) { BindingList::AddItems(items); }
};

static_assert(std::ranges::random_access_range<const BindingList>);

}  // namespace brackenmoor::common
