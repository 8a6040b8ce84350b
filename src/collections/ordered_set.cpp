#include "brackenmoor/common/ordered_set.h"

#include <typeinfo>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"
#include "collections/detail/operations.h"
#include "detail/stored_literal.h"

namespace brackenmoor::common {

using platform::ObjectRef;
using namespace detail::literals;

namespace {

const platform::TypeRegistration kOrderedSet{
    platform::RegisterType<OrderedSet>().Base<BindingCollectionBase>()};

// The sentinel behind NullKey: no content, equal only to itself.
class NullKeyObject final : public platform::Object {};

}  // namespace

OrderedSet::OrderedSet() = default;
OrderedSet::~OrderedSet() = default;

const ObjectRef& OrderedSet::NullKey() {
  // Made once, by whichever thread asks first, and never destroyed: sets that outlive static
  // destruction still find it.
  static const ObjectRef* const nullKey = new ObjectRef(std::make_shared<NullKeyObject>());
  return *nullKey;
}

ObjectRef OrderedSet::GetKey(const ObjectRef& item) const {
  return OwnKey(item);
}

const ObjectRef& OrderedSet::KeyOf(const ObjectRef& item, ObjectRef& holder) const {
  // A set of exactly this class keys items by themselves; the call to GetKey would only copy
  // the reference, which costs two atomic count changes on the item per lookup. Any derived
  // class is asked through GetKey, whether it replaces it or not.
  KeySource source = _keySource.load(std::memory_order_relaxed);
  if (source == KeySource::kUnknown) {
    source = typeid(*this) == typeid(OrderedSet) ? KeySource::kOwn : KeySource::kDerived;
    _keySource.store(source, std::memory_order_relaxed);
  }
  if (source == KeySource::kOwn)
    return OwnKey(item);
  holder = GetKey(item);
  if (!holder)
    throw platform::InvalidOperationException(u"GetKey gave a null key."_stored);
  return holder;
}

ObjectRef OrderedSet::Item(std::int32_t index) const {
  return ItemAt(index);
}

void OrderedSet::AddByKey(const ObjectRef& value) {
  const ChangeScope scope(*this);
  ObjectRef holder;
  const ObjectRef& key = KeyOf(value, holder);
  const auto [entry, added] = _keyIndex.try_emplace(key, Count());
  if (added)
    Append(value, key, entry->second);
}

void OrderedSet::Append(const ObjectRef& value, const ObjectRef& key, std::int32_t position) {
  const ChangeScope scope(*this);
  try {
    AddItem(value);
  } catch (...) {
    // Withdraw the key only when the append did not happen or was undone, and nothing has
    // entered the key anew meanwhile.
    const auto items = InnerList();
    const bool held = static_cast<std::size_t>(position) < items.size() &&
                      items[static_cast<std::size_t>(position)] == value;
    if (const auto entry = _keyIndex.find(key);
        !held && entry != _keyIndex.end() && entry->second == position) {
      _keyIndex.erase(entry);
    }
    throw;
  }
}

void OrderedSet::AddItems(const platform::IEnumerable& items) {
  const ChangeScope scope(*this);
  detail::RunBatch(*this, [&] {
    detail::ForEachItem(items, [&](const ObjectRef& item) { OrderedSet::Add(item); });
  });
}

void OrderedSet::RemoveItems(const platform::IEnumerable& items) {
  const ChangeScope scope(*this);
  detail::RunBatch(*this, [&] {
    detail::ForEachItem(items, [&](const ObjectRef& item) { OrderedSet::Remove(item); });
  });
}

void OrderedSet::ClearListAndKeys() {
  try {
    Clear();
  } catch (...) {
    // A derived OnClearComplete failed, perhaps before it reached this class's: the items are
    // gone all the same (a clear is not undone), so their keys go too.
    if (Count() == 0)
      _keyIndex.clear();
    throw;
  }
}

void OrderedSet::SetItems(const platform::IEnumerable& items) {
  const ChangeScope scope(*this);
  detail::RunBatch(*this, [&] {
    ClearListAndKeys();
    detail::ForEachItem(items, [&](const ObjectRef& item) { OrderedSet::Add(item); });
  });
}

void OrderedSet::Set(ObjectRef item) {
  const ChangeScope scope(*this);
  detail::RunBatch(*this, [&] {
    ClearListAndKeys();
    OrderedSet::Add(item);
  });
}

std::int32_t OrderedSet::IndexOfByKey(const ObjectRef& value) {
  const ChangeScope scope(*this);
  ObjectRef holder;
  const ObjectRef& key = KeyOf(value, holder);
  const auto entry = _keyIndex.find(key);
  return entry == _keyIndex.end() ? -1 : PositionOf(value, key, entry->second);
}

std::int32_t OrderedSet::PositionOf(const ObjectRef& value, const ObjectRef& key,
                                    std::int32_t remembered) {
  const ChangeScope scope(*this);
  // Stale, or not the stored item itself: a removal before it, a change through the list
  // contract, or a key shared with an unequal item. The list base tries the remembered position
  // first; its search raises an error if an Equals changes the list.
  const std::int32_t position = IndexOfItem(value, remembered);
  if (position == remembered)
    return position;
  // Equals is someone else's code, and the key index may have changed meanwhile: the entry is
  // found again rather than kept across the calls. The search result is remembered, -1
  // included.
  if (const auto entry = _keyIndex.find(key); entry != _keyIndex.end())
    entry->second = position;
  return position;
}

void OrderedSet::Remove(const ObjectRef& value) {
  const ChangeScope scope(*this);
  ObjectRef holder;
  // The key goes first, so that the deletion's notification already finds the item absent; the
  // extracted node is kept to enter the key again should the removal fail.
  auto node = _keyIndex.extract(KeyOf(value, holder));
  if (node.empty())
    return;
  const std::int32_t remembered = node.mapped();
  bool intact = true;
  try {
    RemoveItem(value, remembered, intact);
  } catch (...) {
    // Only the list base knows whether the list is as it was; asking the item's Equals again
    // could fail, or answer otherwise, and lose the key of an item still held.
    if (intact)
      _keyIndex.insert(std::move(node));
    throw;
  }
}

bool OrderedSet::ContainsByKey(const ObjectRef& value) const {
  ObjectRef holder;
  return _keyIndex.contains(KeyOf(value, holder));
}

std::vector<ObjectRef> OrderedSet::GetItems() const {
  return detail::CopyItems(List());
}

bool OrderedSet::HooksAreQuiet() const noexcept {
  return typeid(*this) == typeid(OrderedSet);
}

void OrderedSet::OnClearComplete() {
  _keyIndex.clear();
  BindingCollectionBase::OnClearComplete();
}

}  // namespace brackenmoor::common
