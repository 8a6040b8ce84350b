#include "brackenmoor/common/detail/item_change_relay.h"

#include <algorithm>
#include <utility>

#include "brackenmoor/platform/component_model/property_descriptor.h"
#include "brackenmoor/platform/component_model/property_descriptor_collection.h"
#include "brackenmoor/platform/component_model/type_descriptor.h"

namespace brackenmoor::common::detail {

using platform::ListChangedEventArgs;
using platform::ListChangedType;
using platform::ObjectRef;

ItemChangeRelay::ItemChangeRelay(BindingCollectionBase& collection, PositionOf positionOf,
                                 Deliver deliver)
    : _collection(collection),
      _positionOf(std::move(positionOf)),
      _deliver(std::move(deliver)),
      _link(std::make_shared<Link>(Link{this})) {
  Rebuild();
  collection.FollowChanges(this);
}

ItemChangeRelay::~ItemChangeRelay() {
  _collection.FollowChanges(nullptr);
  _link->relay = nullptr;
  for (Entry& entry : _entries)
    Let(entry);
}

ItemChangeRelay::Entry ItemChangeRelay::Take(std::int32_t index) {
  Entry entry;
  const ObjectRef item = static_cast<const platform::CollectionBase&>(_collection).begin()[index];
  auto* announcer = dynamic_cast<platform::INotifyPropertyChanged*>(item.get());
  if (announcer == nullptr)
    return entry;
  entry.item = item;
  entry.announcer = announcer;
  entry.subscription = announcer->SubscribePropertyChanged(
      [link = std::weak_ptr<Link>(_link), weak = entry.item](
          platform::Object&, const platform::PropertyChangedEventArgs& e) {
        const auto held = link.lock();
        const auto sender = weak.lock();
        if (held != nullptr && held->relay != nullptr && sender != nullptr)
          held->relay->Announced(sender, e);
      });
  return entry;
}

void ItemChangeRelay::Let(Entry& entry) noexcept {
  if (!entry.subscription)
    return;
  // An item that went took its subscriptions with it.
  if (const auto item = entry.item.lock())
    entry.announcer->UnsubscribePropertyChanged(entry.subscription);
  entry.subscription = {};
}

void ItemChangeRelay::Rebuild() {
  std::vector<Entry> previous = std::exchange(_entries, {});
  for (Entry& entry : previous)
    Let(entry);
  const std::int32_t count = _collection.Count();
  _entries.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i)
    _entries.push_back(Take(i));
}

void ItemChangeRelay::Follow(const ListChangedEventArgs& e) {
  // Each change arrives here right after it was made, so the record describes the step from
  // the entries to the items; where the counts disagree (a derived class's gate that did not
  // pass a change on), everything is taken again from the items.
  const auto size = static_cast<std::int32_t>(_entries.size());
  const std::int32_t count = _collection.Count();
  const std::int32_t index = e.NewIndex();
  switch (e.ListChangedType()) {
    case ListChangedType::ItemAdded:
      if (count == size + 1 && index >= 0 && index <= size) {
        _entries.insert(_entries.begin() + index, Take(index));
        return;
      }
      break;
    case ListChangedType::ItemDeleted:
      if (count == size - 1 && index >= 0 && index < size) {
        Let(_entries[static_cast<std::size_t>(index)]);
        _entries.erase(_entries.begin() + index);
        return;
      }
      break;
    case ListChangedType::ItemChanged:
      if (e.PropertyDescriptor() != nullptr && count == size)
        return;  // this relay's own record
      if (count == size && index >= 0 && index < size) {
        Entry& entry = _entries[static_cast<std::size_t>(index)];
        if (static_cast<const platform::CollectionBase&>(_collection).begin()[index].get() !=
            entry.item.lock().get()) {
          Let(entry);
          entry = Take(index);
        }
        return;
      }
      break;
    default:
      break;
  }
  Rebuild();
}

void ItemChangeRelay::Announced(const ObjectRef& sender,
                                const platform::PropertyChangedEventArgs& e) {
  std::int32_t index = _positionOf ? _positionOf(sender) : -1;
  if (index < 0) {
    // Not known to the collection's own lookup (a binding list has none; a set's index does
    // not see the changes made through IList&): a search of the list, by identity.
    const auto& items = static_cast<const platform::CollectionBase&>(_collection);
    const auto found = std::find(items.begin(), items.end(), sender);
    if (found == items.end())
      return;
    index = static_cast<std::int32_t>(found - items.begin());
  }
  // The descriptors stay alive, with the one named, until the delivery has returned.
  std::shared_ptr<const platform::PropertyDescriptorCollection> properties;
  std::shared_ptr<platform::PropertyDescriptor> property;
  if (const auto& name = e.PropertyName()) {
    properties = platform::TypeDescriptor::GetProperties(sender);
    property = properties->Find(*name);
    if (property == nullptr)
      return;  // not a property that binding sees
  }
  _deliver(ListChangedEventArgs(ListChangedType::ItemChanged, index, property.get()));
}

}  // namespace brackenmoor::common::detail
