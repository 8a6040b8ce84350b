// IBindingList: the data-binding list contract through which bound controls read, change and
// watch a list.
#pragma once

#include <cstdint>
#include <utility>

#include "brackenmoor/platform/collections/list.h"
#include "brackenmoor/platform/component_model/list_changed_event_handler.h"
#include "brackenmoor/platform/component_model/list_sort_direction.h"
#include "brackenmoor/platform/component_model/property_descriptor.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform {

/// A list that bound controls can watch: it says what it allows (new items, editing, removal,
/// sorting, searching) and raises ListChanged after its changes. Like IList, its public members
/// forward to private virtual members, so an implementation can keep them off its own surface
/// while they stay reachable, unchanged, through this interface.
class BRACKENMOOR_PLATFORM_API IBindingList : public virtual IList {
 public:
  ~IBindingList() override;

  /// Whether AddNew may be called.
  bool AllowNew() const { return BindingListAllowNew(); }
  /// Sorts the list by `property` in `direction`. May raise NotSupportedException.
  void ApplySort(const PropertyDescriptor* property, ListSortDirection direction) {
    BindingListApplySort(property, direction);
  }
  /// The property that the list is sorted by. May raise NotSupportedException.
  const PropertyDescriptor* SortProperty() const { return BindingListSortProperty(); }
  /// The position of the first item whose `property` equals `key`, or -1. May raise
  /// NotSupportedException.
  std::int32_t Find(const PropertyDescriptor* property, const ObjectRef& key) const {
    return BindingListFind(property, key);
  }
  /// Whether ApplySort is offered.
  bool SupportsSorting() const { return BindingListSupportsSorting(); }
  /// Whether the list is sorted.
  bool IsSorted() const { return BindingListIsSorted(); }
  /// Whether items may be removed.
  bool AllowRemove() const { return BindingListAllowRemove(); }
  /// Whether Find is offered.
  bool SupportsSearching() const { return BindingListSupportsSearching(); }
  /// The direction of the sort. May raise NotSupportedException.
  ListSortDirection SortDirection() const { return BindingListSortDirection(); }
  /// Whether the list raises ListChanged.
  bool SupportsChangeNotification() const { return BindingListSupportsChangeNotification(); }
  /// Undoes ApplySort. May raise NotSupportedException.
  void RemoveSort() { BindingListRemoveSort(); }
  /// Adds a new item and gives it back. May raise NotSupportedException.
  ObjectRef AddNew() { return BindingListAddNew(); }
  /// Whether items may be replaced.
  bool AllowEdit() const { return BindingListAllowEdit(); }
  /// Asks the list to index its items by `property` for Find.
  void AddIndex(const PropertyDescriptor* property) { BindingListAddIndex(property); }
  /// Withdraws an index made by AddIndex.
  void RemoveIndex(const PropertyDescriptor* property) { BindingListRemoveIndex(property); }

  /// Subscribes `handler` to ListChanged, raised after each change of the list; gives back the
  /// handle that UnsubscribeListChanged takes. Safe to call from any thread.
  ListChangedSubscription SubscribeListChanged(ListChangedEventHandler handler) {
    return BindingListSubscribeListChanged(std::move(handler));
  }
  /// Ends the subscription `subscription`; a handle of no current subscription is ignored.
  /// Safe to call from any thread.
  void UnsubscribeListChanged(ListChangedSubscription subscription) {
    BindingListUnsubscribeListChanged(subscription);
  }

 private:
  virtual bool BindingListAllowNew() const = 0;
  virtual void BindingListApplySort(const PropertyDescriptor* property,
                                    ListSortDirection direction) = 0;
  virtual const PropertyDescriptor* BindingListSortProperty() const = 0;
  virtual std::int32_t BindingListFind(const PropertyDescriptor* property,
                                       const ObjectRef& key) const = 0;
  virtual bool BindingListSupportsSorting() const = 0;
  virtual bool BindingListIsSorted() const = 0;
  virtual bool BindingListAllowRemove() const = 0;
  virtual bool BindingListSupportsSearching() const = 0;
  virtual ListSortDirection BindingListSortDirection() const = 0;
  virtual bool BindingListSupportsChangeNotification() const = 0;
  virtual void BindingListRemoveSort() = 0;
  virtual ObjectRef BindingListAddNew() = 0;
  virtual bool BindingListAllowEdit() const = 0;
  virtual void BindingListAddIndex(const PropertyDescriptor* property) = 0;
  virtual void BindingListRemoveIndex(const PropertyDescriptor* property) = 0;
  virtual ListChangedSubscription BindingListSubscribeListChanged(
      ListChangedEventHandler handler) = 0;
  virtual void BindingListUnsubscribeListChanged(ListChangedSubscription subscription) = 0;
};

}  // namespace brackenmoor::platform
