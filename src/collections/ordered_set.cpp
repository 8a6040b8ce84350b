#include "brackenmoor/common/ordered_set.h"

#include <optional>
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

OrderedSet::OrderedSet() {
  // The hooks of BindingCollectionBase with this class's OnClearComplete, which empties the
  // key index.
  static const detail::ListEngine::HookTable hooks = detail::ListEngine::ReadHooks(
      *this, this, typeid(OrderedSet), {detail::ListEngine::SlotOf(&OrderedSet::OnListChanged)}, 0);
  detail::ListEngine::UseHooks(*this, hooks);
}
OrderedSet::OrderedSet(detail::TypedViewKey, const platform::detail::ItemTypeCheck& check)
    : OrderedSet() {
  detail::ListEngine::SetItemCheck(*this, check);
}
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
    // The typed view of the set adds no GetKey of its own.
    source = detail::ListEngine::OfOwnClass(*this, typeid(OrderedSet)) ? KeySource::kOwn
                                                                       : KeySource::kDerived;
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
  return detail::ListEngine::ItemAt(*this, index);
}

bool OrderedSet::KeysEqual(const ObjectRef& key, const platform::Object& stored) const {
  // The call may change the set, or drop its last owner: the set stays alive, and a key that
  // the index lets go of meanwhile, `stored` among them, is parked until the call returns.
  const detail::ListEngine::CallOutScope callOut(*this);
  const std::uint64_t modifications = _keyIndex.Modifications();
  const bool equal = key->Equals(stored);
  if (_keyIndex.Modifications() != modifications)
    detail::ListEngine::ThrowChangedByCallback();
  return equal;
}

void OrderedSet::AddByKey(const ObjectRef& value) {
  // An item that the set does not accept is refused before its key is asked for.
  detail::ListEngine::CheckItem(*this, value);
  const detail::ListEngine::ChangeScope scope(*this);
  ObjectRef holder;
  const ObjectRef& key = KeyOf(value, holder);
  const std::uint32_t tag = detail::KeyIndex::TagOf(key->GetHashCode());
  const auto found = Find(key, tag);
  if (!found.present)
    AddNew(value, key, tag, found.slot);
}

void OrderedSet::AddNew(const ObjectRef& value, const ObjectRef& key, std::uint32_t tag,
                        std::size_t slot) {
  // While the append calls no one, no scope is needed: the key that a failure lets go of is a
  // box (Add) or under the caller's scope (AddByKey).
  std::optional<detail::ListEngine::ChangeScope> scope;
  if (!detail::ListEngine::ChangesArePlain(*this))
    scope.emplace(*this);
  // Room first, so that the append's change of the version is its only one; growing the
  // storage moves the version too, but changes no item.
  const bool own = HoldsOwnChanges();
  detail::ListEngine::MakeRoomForAppend(*this);
  if (own)
    _ownVersion = detail::ListEngine::Version(*this);
  const std::int32_t position = Count();
  const std::uint64_t before = detail::ListEngine::Version(*this);
  slot = _keyIndex.Enter(slot, key, tag, position);
  try {
    detail::ListEngine::AddItem(*this, value);
    NoteOwnChange(before);
  } catch (...) {
    // Withdraw the key only when the append did not happen or was undone, and the entry is
    // still the one made here: the very key object, with its position.
    const auto items = InnerList();
    const bool held = static_cast<std::size_t>(position) < items.size() &&
                      items[static_cast<std::size_t>(position)] == value;
    if (!held) {
      slot = _keyIndex.Locate(key.get(), tag, slot);
      if (slot != detail::KeyIndex::kNone && _keyIndex.PositionAt(slot) == position) {
        ObjectRef withdrawn = _keyIndex.Erase(slot);
        detail::ListEngine::Release(*this, withdrawn);
      }
    }
    throw;
  }
}

void OrderedSet::AddItems(const platform::IEnumerable& items) {
  const detail::ListEngine::ChangeScope scope(*this);
  detail::RunBatch(*this, [&] {
    detail::ForEachItem(items, [&](const ObjectRef& item) { OrderedSet::Add(item); });
  });
}

void OrderedSet::RemoveItems(const platform::IEnumerable& items) {
  const detail::ListEngine::ChangeScope scope(*this);
  detail::RunBatch(*this, [&] {
    detail::ForEachItem(items, [&](const ObjectRef& item) { OrderedSet::Remove(item); });
  });
}

void OrderedSet::Clear() {
  // A subscriber of the reset may drop the last owner before it fails.
  const detail::ListEngine::ChangeScope scope(*this);
  try {
    CollectionBase::Clear();
  } catch (...) {
    // A derived OnClearComplete failed, perhaps before it reached this class's: the items are
    // gone all the same (a clear is not undone), so their keys go too.
    if (Count() == 0)
      ClearKeys();
    throw;
  }
}

void OrderedSet::ClearKeys() noexcept {
  _keyIndex.Clear([&](ObjectRef& key) { detail::ListEngine::Release(*this, key); });
}

void OrderedSet::SetItems(const platform::IEnumerable& items) {
  const detail::ListEngine::ChangeScope scope(*this);
  detail::RunBatch(*this, [&] {
    OrderedSet::Clear();
    detail::ForEachItem(items, [&](const ObjectRef& item) { OrderedSet::Add(item); });
  });
}

void OrderedSet::Set(ObjectRef item) {
  const detail::ListEngine::ChangeScope scope(*this);
  detail::RunBatch(*this, [&] {
    OrderedSet::Clear();
    OrderedSet::Add(item);
  });
}

std::int32_t OrderedSet::IndexOfByKey(const ObjectRef& value) {
  const detail::ListEngine::ChangeScope scope(*this);
  ObjectRef holder;
  const ObjectRef& key = KeyOf(value, holder);
  const std::uint32_t tag = detail::KeyIndex::TagOf(key->GetHashCode());
  const auto found = Find(key, tag);
  return found.present ? PositionOf(value, tag, found.slot) : -1;
}

std::int32_t OrderedSet::PositionOf(const ObjectRef& value, std::uint32_t tag, std::size_t slot) {
  const std::int32_t remembered = _keyIndex.PositionAt(slot);
  if (HoldsOwnChanges() && KeyedByOwnBox(value)) {
    // The only item equal to `value` is the stored box itself, found without a call of Equals.
    const std::int32_t position =
        detail::ListEngine::PositionOfObject(*this, _keyIndex.KeyAt(slot).get(), remembered);
    if (position >= 0) {
      _keyIndex.PositionAt(slot) = position;
      return position;
    }
  }
  const detail::ListEngine::ChangeScope scope(*this);
  // The stored key, held across the search, by which the entry is found again without a call.
  const ObjectRef stored = _keyIndex.KeyAt(slot);
  // Stale, or not the stored item itself: a removal before it, a change through the list
  // contract, or a key shared with an unequal item. The list base tries the remembered position
  // first; its search raises an error if an Equals changes the list.
  const std::int32_t position = detail::ListEngine::IndexOfItem(*this, value, remembered);
  if (position == remembered)
    return position;
  // The Equals that the search called may have changed the key index: the entry is found again
  // by its key object rather than kept across the calls. The search result is remembered, -1
  // included.
  slot = _keyIndex.Locate(stored.get(), tag, slot);
  if (slot != detail::KeyIndex::kNone)
    _keyIndex.PositionAt(slot) = position;
  return position;
}

void OrderedSet::RemoveByKey(const ObjectRef& value) {
  const detail::ListEngine::ChangeScope scope(*this);
  ObjectRef holder;
  const ObjectRef& key = KeyOf(value, holder);
  const std::uint32_t tag = detail::KeyIndex::TagOf(key->GetHashCode());
  const auto found = Find(key, tag);
  if (!found.present)
    return;
  // The key goes first, so that the deletion's notification already finds the item absent; it
  // is kept to enter it again should the removal fail.
  const std::int32_t remembered = _keyIndex.PositionAt(found.slot);
  if (detail::ListEngine::ChangesArePlain(*this) && HoldsOwnChanges() && KeyedByOwnBox(value)) {
    // A stale position of a boxed item in a set whose changes call no one (Remove tried the
    // remembered one): its item is the stored box itself, found by address and erased plainly.
    const std::int32_t position =
        detail::ListEngine::PositionOfObject(*this, _keyIndex.KeyAt(found.slot).get(), remembered);
    if (position >= 0) {
      RemovePlainly(found.slot, static_cast<std::size_t>(position));
      return;
    }
  }
  WithdrawThenRemove(found.slot, tag, remembered, [&](bool& intact) {
    return detail::ListEngine::RemoveItem(*this, value, remembered, intact);
  });
}

template <class RemoveItem>
void OrderedSet::WithdrawThenRemove(std::size_t slot, std::uint32_t tag, std::int32_t position,
                                    RemoveItem&& removeItem) {
  const std::uint64_t before = detail::ListEngine::Version(*this);
  ObjectRef removed = _keyIndex.Erase(slot);
  const std::uint64_t modifications = _keyIndex.Modifications();
  bool intact = true;
  try {
    if (removeItem(intact))
      NoteOwnChange(before);
  } catch (...) {
    // Only the list base knows whether the list is as it was; asking the item's Equals again
    // could fail, or answer otherwise, and lose the key of an item still held.
    if (intact)
      Reenter(removed, tag, position, modifications);
    detail::ListEngine::Release(*this, removed);
    throw;
  }
  detail::ListEngine::Release(*this, removed);
}

void OrderedSet::RemoveAt(std::int32_t index) {
  const detail::ListEngine::ChangeScope scope(*this);
  // Held across GetKey and the key's GetHashCode and Equals, which may change the set: any
  // change of the list meanwhile ends the removal before it changes anything.
  const ObjectRef item = detail::ListEngine::ItemAt(*this, index);
  const std::uint64_t version = detail::ListEngine::Version(*this);
  ObjectRef holder;
  const ObjectRef& key = KeyOf(item, holder);
  const std::uint32_t tag = detail::KeyIndex::TagOf(key->GetHashCode());
  const auto found = Find(key, tag);
  if (detail::ListEngine::Version(*this) != version)
    detail::ListEngine::ThrowChangedByCallback();
  // Whether the key is the item's: IndexOf of the item gives `index`. Exact positions answer at
  // once; otherwise the repair of IndexOf, whose search raises an error if an Equals changes
  // the list, decides. An Equals that changes the index ends the removal as it ends a lookup.
  bool owned = found.present && _keyIndex.PositionAt(found.slot) == index;
  if (found.present && !owned) {
    const std::uint64_t modifications = _keyIndex.Modifications();
    owned = PositionOf(item, tag, found.slot) == index;
    if (_keyIndex.Modifications() != modifications ||
        detail::ListEngine::Version(*this) != version) {
      detail::ListEngine::ThrowChangedByCallback();
    }
  }
  if (!owned) {
    // An item without a key of its own, put in behind the index: it goes alone.
    bool intact = true;
    detail::ListEngine::RemoveAt(*this, index, intact);
    return;
  }
  if (detail::ListEngine::ChangesArePlain(*this) && KeyedByOwnBox(item)) {
    RemovePlainly(found.slot, static_cast<std::size_t>(index));
    return;
  }
  WithdrawThenRemove(found.slot, tag, index, [&](bool& intact) {
    detail::ListEngine::RemoveAt(*this, index, intact);
    return true;
  });
}

void OrderedSet::Reenter(const ObjectRef& key, std::uint32_t tag, std::int32_t position,
                         std::uint64_t modifications) noexcept {
  try {
    if (_keyIndex.Modifications() == modifications) {
      // The index is as the removal left it, so the key is certainly absent; and since an entry
      // went, one fits without growing.
      _keyIndex.Enter(_keyIndex.InsertionSlot(tag), key, tag, position);
      return;
    }
    // Code called by the removal changed the index: it may hold the key, or an equal one.
    const auto found = Find(key, tag);
    if (!found.present)
      _keyIndex.Enter(found.slot, key, tag, position);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the removal's own error goes on; the key
                   // stays withdrawn, as after a removal that fails with the list changed
  }
}

bool OrderedSet::ContainsByKey(const ObjectRef& value) const {
  const detail::ListEngine::ChangeScope scope(*this);
  ObjectRef holder;
  const ObjectRef& key = KeyOf(value, holder);
  return Find(key, detail::KeyIndex::TagOf(key->GetHashCode())).present;
}

std::vector<ObjectRef> OrderedSet::GetItems() const {
  return detail::CopyItems(List());
}

void OrderedSet::OnClearComplete() {
  ClearKeys();
  // List and index are empty together: what the set's own operations leave from here on.
  if (Count() == 0)
    _ownVersion = detail::ListEngine::Version(*this);
  BindingCollectionBase::OnClearComplete();
}

}  // namespace brackenmoor::common
