// ScopedListChangedSubscription: a subscription to a collection's ListChanged that ends when it
// goes out of scope.
#pragma once

#include "brackenmoor/common/binding_collection_base.h"
#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/component_model/list_changed_event_handler.h"

namespace brackenmoor::common {

/// Subscribes a handler to a collection's ListChanged for as long as it lives:
///
///   {
///     ScopedListChangedSubscription watching(list, [](Object&, const ListChangedEventArgs& e) {
///       ...
///     });
///     list.Add(Box(1));  // the handler is called
///   }
///   list.Add(Box(2));  // it is not
///
/// It subscribes through SubscribeListChanged and ends the subscription through
/// UnsubscribeListChanged, with their rules (a delivery under way still calls the handler).
/// It may outlive the collection: once the collection is gone there is nothing to end, and
/// the handler went with the collection. It may be destroyed on any thread, also inside a
/// delivery (by its own handler, say) and while the collection is being destroyed on another
/// thread, whose destruction then waits for it. Release() gives up the ending: the handler
/// stays subscribed, and the caller gets the handle to unsubscribe it with.
class BRACKENMOOR_COMMON_API ScopedListChangedSubscription final {
 public:
  /// No subscription.
  ScopedListChangedSubscription() noexcept = default;
  /// Subscribes `handler` to `collection`'s ListChanged. Raises ArgumentNullException for an
  /// empty handler, and then holds no subscription.
  ScopedListChangedSubscription(BindingCollectionBase& collection,
                                platform::ListChangedEventHandler handler);
  /// Takes the subscription of `other`, which is left holding none.
  ScopedListChangedSubscription(ScopedListChangedSubscription&& other) noexcept;
  /// Ends the subscription held, then takes that of `other`, which is left holding none.
  ScopedListChangedSubscription& operator=(ScopedListChangedSubscription&& other) noexcept;
  ScopedListChangedSubscription(const ScopedListChangedSubscription&) = delete;
  ScopedListChangedSubscription& operator=(const ScopedListChangedSubscription&) = delete;
  /// Ends the subscription, unless the collection is gone or the subscription was released.
  ~ScopedListChangedSubscription();

  /// Gives up the subscription without ending it and returns its handle (a handle of no
  /// subscription when none is held); afterwards this object holds none.
  [[nodiscard]] platform::ListChangedSubscription Release() noexcept;
  /// Whether a subscription is held (it may have ended with its collection).
  explicit operator bool() const noexcept { return static_cast<bool>(_subscription); }

 private:
  void End() noexcept;

  std::shared_ptr<detail::ListChangedLifeline> _lifeline;
  platform::ListChangedSubscription _subscription;
};

}  // namespace brackenmoor::common
