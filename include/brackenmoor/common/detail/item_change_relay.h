// ItemChangeRelay: what makes a typed collection pass its items' property changes on as
// ItemChanged notifications.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "brackenmoor/common/binding_collection_base.h"
#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/component_model/list_changed_event_args.h"
#include "brackenmoor/platform/component_model/notify_property_changed.h"

namespace brackenmoor::common::detail {

/// Subscribes to the PropertyChanged of every item of a collection that announces its changes,
/// and hands the collection an ItemChanged record for the item's position, with the descriptor
/// of the property concerned (none when the item announced that every property may have
/// changed). It follows every change at the collection's gate of notifications, suspended or
/// not, before the subscribers hear of it: an added item is subscribed to, a removed or
/// replaced one is let go, and a reset (and a batch, which ends in one) takes the subscriptions
/// again from the items. It holds its items weakly, and ends every subscription when it goes.
class BRACKENMOOR_COMMON_API ItemChangeRelay final {
 public:
  /// The position of `item` in the collection, by identity, or -1 when the collection's own
  /// lookup does not know it; the relay then searches the list.
  using PositionOf = std::function<std::int32_t(const platform::ObjectRef& item)>;
  /// Hands a record to the collection's OnListChanged.
  using Deliver = std::function<void(const platform::ListChangedEventArgs& e)>;

  ItemChangeRelay(BindingCollectionBase& collection, PositionOf positionOf, Deliver deliver);
  ItemChangeRelay(const ItemChangeRelay&) = delete;
  ItemChangeRelay& operator=(const ItemChangeRelay&) = delete;
  ~ItemChangeRelay();

  /// Applies the change `e` of the collection.
  void Follow(const platform::ListChangedEventArgs& e);

 private:
  struct Entry {
    std::weak_ptr<platform::Object> item;
    platform::INotifyPropertyChanged* announcer = nullptr;  // null: the item announces nothing
    platform::PropertyChangedSubscription subscription;
  };
  // Cut when the relay goes, so that an announcement after it finds nothing to call.
  struct Link {
    ItemChangeRelay* relay;
  };

  void Rebuild();
  Entry Take(std::int32_t index);
  static void Let(Entry& entry) noexcept;
  void Announced(const platform::ObjectRef& sender, const platform::PropertyChangedEventArgs& e);

  BindingCollectionBase& _collection;
  PositionOf _positionOf;
  Deliver _deliver;
  std::shared_ptr<Link> _link;
  std::vector<Entry> _entries;  // one per position of the collection
};

}  // namespace brackenmoor::common::detail
