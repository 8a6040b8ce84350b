// BindingCollectionBase: a hooked list that notifies its ListChanged subscribers after every
// completed change, with suspension of notification for batches of changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ranges>
#include <string_view>
#include <vector>

#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/component_model/binding_list.h"
#include "brackenmoor/platform/component_model/list_changed_event_args.h"
#include "brackenmoor/platform/component_model/list_changed_event_handler.h"
#include "brackenmoor/platform/core/event_subscribers.h"

namespace brackenmoor::common {

class BindingCollectionBase;
class ScopedListChangedSubscription;

namespace detail {

class ItemChangeRelay;

// The engine of the list base, which the library's collection classes open (see CollectionBase).
using platform::detail::ListEngine;

/// What a collection shares with its scoped subscriptions: the collection while it is there,
/// null once it is being destroyed. The mutex is held while a subscription is ended through
/// it, so that the collection's destruction waits for that to finish; it is recursive because
/// ending one subscription can release a handler that ends another.
struct ListChangedLifeline {
  explicit ListChangedLifeline(BindingCollectionBase* owner) noexcept : collection(owner) {}
  std::recursive_mutex mutex;
  BindingCollectionBase* collection;  // guarded by mutex
};

}  // namespace detail

/// A list that bound controls can watch. After every completed change it hands a record to
/// OnListChanged, which delivers it to the ListChanged subscribers unless notification is
/// suspended:
///
///   add or insert   ItemAdded with the new item's position
///   removal         ItemDeleted with the position that the item had
///   replacement     ItemChanged with the position
///   clear           Reset with index 0
///
/// SuspendChangeNotification raises the suspension level; while it is above 0 every record is
/// dropped (not queued). ResumeChangeNotification lowers it and, by default, hands a Reset
/// record on, which reaches the subscribers once the level is back at 0, so a nest of
/// suspensions ends in one reset.
///
/// Subscribing and unsubscribing may come from any thread; everything else is used by one
/// thread at a time, and notifications arrive on the thread that made the change, before the
/// changing call returns. A delivery calls the subscribers held when it begins.
///
/// The data-binding contract answers: items may be edited and removed; new items, sorting,
/// searching and indexes are not offered. Its members other than the event are reachable only
/// through IBindingList, and IList's SetItem, Insert, position-giving Add, CopyTo, IsReadOnly
/// and IsFixedSize only through IList (see CollectionBase).
class BRACKENMOOR_COMMON_API BindingCollectionBase : public platform::CollectionBase,
                                                     public virtual platform::IBindingList {
 public:
  /// The description of the ListChanged event that design tools show; it is also registered
  /// with the type (Type::GetEvent(u"ListChanged")).
  static constexpr std::u16string_view ListChangedDescription =
      u"Raised when the list is changed (items added, removed or changed).";

  /// An empty collection: no items, no subscribers, notification not suspended.
  BindingCollectionBase();
  ~BindingCollectionBase() override;

  // SubscribeListChanged and UnsubscribeListChanged, inherited from IBindingList, are the
  // public face of the ListChanged event; ScopedListChangedSubscription ends a subscription
  // when it goes out of scope.

  /// Raises the suspension level by 1. Raises InvalidOperationException when the level cannot
  /// count higher.
  void SuspendChangeNotification();
  /// When notification is suspended, lowers the suspension level by 1 and, when `notifyNow` is
  /// true, hands a Reset record with index 0 to OnListChanged; at level 0 it does nothing. An
  /// error of a subscriber reaches the caller with the level already lowered.
  void ResumeChangeNotification(bool notifyNow);
  /// ResumeChangeNotification(true).
  void ResumeChangeNotification();

 protected:
  /// Accepts every item, null included.
  void OnValidate(const platform::ObjectRef& value) override;
  /// Hands Reset with index 0 to OnListChanged.
  void OnClearComplete() override;
  /// Hands ItemAdded with `index` to OnListChanged.
  void OnInsertComplete(std::int32_t index, const platform::ObjectRef& value) override;
  /// Hands ItemDeleted with `index` to OnListChanged.
  void OnRemoveComplete(std::int32_t index, const platform::ObjectRef& value) override;
  /// Hands ItemChanged with `index` to OnListChanged.
  void OnSetComplete(std::int32_t index, const platform::ObjectRef& oldValue,
                     const platform::ObjectRef& newValue) override;
  /// The one gate of every notification: delivers `e` to the subscribers, in the order in which
  /// they subscribed and with this collection as the sender, unless notification is suspended.
  /// An error of a subscriber ends the delivery and reaches the caller.
  virtual void OnListChanged(const platform::ListChangedEventArgs& e);

 private:
  friend class ScopedListChangedSubscription;
  friend class detail::ItemChangeRelay;

  // Makes `relay` (or none) follow every change at the gate, before the suspension is looked
  // at, and keeps the completion hooks at work while one does.
  void FollowChanges(detail::ItemChangeRelay* relay);

  // The contract's members, kept off the class's own surface. IList's are named again here,
  // beside CollectionBase's: IBindingList reaches them by a public path of its own.
  using IBindingList::AddIndex;
  using IBindingList::AddNew;
  using IBindingList::AllowEdit;
  using IBindingList::AllowNew;
  using IBindingList::AllowRemove;
  using IBindingList::ApplySort;
  using IBindingList::Find;
  using IBindingList::IsSorted;
  using IBindingList::RemoveIndex;
  using IBindingList::RemoveSort;
  using IBindingList::SortDirection;
  using IBindingList::SortProperty;
  using IBindingList::SupportsChangeNotification;
  using IBindingList::SupportsSearching;
  using IBindingList::SupportsSorting;
  using platform::ICollection::CopyTo;
  using platform::IList::Add;
  using platform::IList::Insert;
  using platform::IList::IsFixedSize;
  using platform::IList::IsReadOnly;
  using platform::IList::SetItem;

  bool BindingListAllowNew() const final { return false; }
  void BindingListApplySort(const platform::PropertyDescriptor* property,
                            platform::ListSortDirection direction) final;
  const platform::PropertyDescriptor* BindingListSortProperty() const final;
  std::int32_t BindingListFind(const platform::PropertyDescriptor* property,
                               const platform::ObjectRef& key) const final;
  bool BindingListSupportsSorting() const final { return false; }
  bool BindingListIsSorted() const final { return false; }
  bool BindingListAllowRemove() const final { return true; }
  bool BindingListSupportsSearching() const final { return false; }
  platform::ListSortDirection BindingListSortDirection() const final;
  bool BindingListSupportsChangeNotification() const final { return true; }
  void BindingListRemoveSort() final;
  platform::ObjectRef BindingListAddNew() final;
  bool BindingListAllowEdit() const final { return true; }
  void BindingListAddIndex(const platform::PropertyDescriptor*) final {}
  void BindingListRemoveIndex(const platform::PropertyDescriptor*) final {}
  platform::ListChangedSubscription BindingListSubscribeListChanged(
      platform::ListChangedEventHandler handler) final;
  void BindingListUnsubscribeListChanged(platform::ListChangedSubscription subscription) final;

  std::int32_t _suspendChangeNotificationCount = 0;
  // A change without subscribers skips even the snapshot of the list.
  platform::EventSubscribers<platform::ListChangedEventHandler> _listChanged;
  detail::ItemChangeRelay* _itemChangeRelay = nullptr;  // guarded by _listChanged.Mutex()

  // Cuts the lifeline of the scoped subscriptions when the collection goes. Declared last, so
  // that it goes first, while the subscribers are still there to be unsubscribed.
  struct LifelineOwner {
    LifelineOwner() = default;
    LifelineOwner(const LifelineOwner&) = delete;
    LifelineOwner& operator=(const LifelineOwner&) = delete;
    ~LifelineOwner() {
      if (lifeline) {
        std::lock_guard lock(lifeline->mutex);
        lifeline->collection = nullptr;
      }
    }
    // Made by the first scoped subscription, under _listChanged.Mutex().
    std::shared_ptr<detail::ListChangedLifeline> lifeline;
  };
  LifelineOwner _lifelineOwner;
};

static_assert(std::ranges::random_access_range<const BindingCollectionBase>);

}  // namespace brackenmoor::common
