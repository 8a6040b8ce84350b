// ListChangedEventHandler: a subscriber of a list's ListChanged event, and the handle that
// subscribing gives back.
#pragma once

#include <cstdint>
#include <functional>

#include "brackenmoor/platform/component_model/list_changed_event_args.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform {

/// A subscriber of ListChanged: called with the list that changed, as a plain object, and the
/// record of the change.
using ListChangedEventHandler = std::function<void(Object& sender, const ListChangedEventArgs& e)>;

/// The handle of one subscription, given back by subscribing and taken by unsubscribing. A
/// default-made handle stands for no subscription.
class ListChangedSubscription final {
 public:
  /// A handle of no subscription.
  constexpr ListChangedSubscription() noexcept = default;
  /// The handle numbered `id` (0 is no subscription).
  constexpr explicit ListChangedSubscription(std::uint64_t id) noexcept : _id(id) {}

  /// The handle's number, unique within the list that gave it; 0 for no subscription.
  constexpr std::uint64_t Id() const noexcept { return _id; }
  /// Whether the handle stands for a subscription.
  constexpr explicit operator bool() const noexcept { return _id != 0; }

  /// Whether both handles stand for the same subscription.
  friend constexpr bool operator==(ListChangedSubscription,
                                   ListChangedSubscription) noexcept = default;

 private:
  std::uint64_t _id = 0;
};

}  // namespace brackenmoor::platform
