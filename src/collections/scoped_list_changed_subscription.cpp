#include "brackenmoor/common/scoped_list_changed_subscription.h"

#include <mutex>
#include <utility>

namespace brackenmoor::common {

ScopedListChangedSubscription::ScopedListChangedSubscription(
    BindingCollectionBase& collection, platform::ListChangedEventHandler handler) {
  std::shared_ptr<detail::ListChangedLifeline> lifeline;
  {
    std::lock_guard lock(collection._listChanged.Mutex());
    auto& shared = collection._lifelineOwner.lifeline;
    if (!shared)
      shared = std::make_shared<detail::ListChangedLifeline>(&collection);
    lifeline = shared;
  }
  _subscription =
      static_cast<platform::IBindingList&>(collection).SubscribeListChanged(std::move(handler));
  _lifeline = std::move(lifeline);
}

ScopedListChangedSubscription::ScopedListChangedSubscription(
    ScopedListChangedSubscription&& other) noexcept
    : _lifeline(std::move(other._lifeline)),
      _subscription(std::exchange(other._subscription, {})) {}

ScopedListChangedSubscription& ScopedListChangedSubscription::operator=(
    ScopedListChangedSubscription&& other) noexcept {
  if (this != &other) {
    End();
    _lifeline = std::move(other._lifeline);
    _subscription = std::exchange(other._subscription, {});
  }
  return *this;
}

ScopedListChangedSubscription::~ScopedListChangedSubscription() {
  End();
}

platform::ListChangedSubscription ScopedListChangedSubscription::Release() noexcept {
  _lifeline.reset();
  return std::exchange(_subscription, {});
}

void ScopedListChangedSubscription::End() noexcept {
  // Taken out first: ending the subscription can release a handler whose clean-up reaches this
  // object again.
  const auto lifeline = std::move(_lifeline);
  const auto subscription = std::exchange(_subscription, {});
  if (!lifeline || !subscription)
    return;
  std::lock_guard lock(lifeline->mutex);
  if (lifeline->collection) {
    // Called on this class's own member, not through the interface: the collection may be in
    // its destruction on another thread, which waits for this lock with its members intact.
    lifeline->collection->BindingCollectionBase::BindingListUnsubscribeListChanged(subscription);
  }
}

}  // namespace brackenmoor::common
