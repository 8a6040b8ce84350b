#include "brackenmoor/common/ordered_set.h"

#include <algorithm>
#include <new>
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

const ObjectRef& OrderedSet::LearnedKeyOf(const ObjectRef& item, ObjectRef& holder) const {
  // Any derived class is asked through GetKey, whether it replaces it or not.
  KeySource source = _keySource.load(std::memory_order_relaxed);
  if (source == KeySource::kUnknown) {
    // The typed view of the set adds no GetKey of its own.
    source = detail::ListEngine::OfOwnClass(*this, typeid(OrderedSet)) ? KeySource::kOwn
                                                                       : KeySource::kDerived;
    // Keys entered by the constructor's fill are the items; a derived GetKey's are not, and the
    // set holds them from now on.
    if (source == KeySource::kDerived)
      HoldKeys();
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
  // Boxes (and the null item's key) are read from the list: their Equals and GetHashCode are
  // the platform's, so that where the set finds one calls no one. Any other key is someone
  // else's code, which the set's choreography asks at remembered positions: the set holds such
  // keys itself.
  if (!_keys.owning && key.get() != NullKey().get() && !platform::IsBoxed(*key)) {
    HoldKeys();
    slot = _keyIndex.InsertionSlot(tag);  // the same slot: holding the keys moves none
  }
  const std::int32_t position = Count();
  const std::uint64_t before = detail::ListEngine::Version(*this);
  slot = EnterKey(slot, key, tag, position);
  const std::uint32_t entered = _keyIndex.ValueAt(slot);
  const bool owning = _keys.owning;
  try {
    detail::ListEngine::AddItem(*this, value);
    NoteOwnChange(before);
  } catch (...) {
    // Withdraw the key only when the append did not happen or was undone, and the entry is
    // still the one made here: the very key object, with its position. (Without the item, a
    // set not holding its keys finds the entry by its value, which nothing can have changed: a
    // removal, which folds values, leaves the append in place.)
    const auto items = InnerList();
    const bool held = static_cast<std::size_t>(position) < items.size() &&
                      items[static_cast<std::size_t>(position)] == value;
    if (!held) {
      if (!_keys.owning) {
        slot = _keyIndex.Locate(tag, entered, slot);
      } else if (owning) {
        slot = LocateKey(key.get(), tag);
        if (slot != detail::KeyIndex::kNone && EntryOf(slot).position != position)
          slot = detail::KeyIndex::kNone;
      } else {
        slot = detail::KeyIndex::kNone;  // held since the append: the set cannot tell its entry
      }
      if (slot != detail::KeyIndex::kNone) {
        ObjectRef withdrawn = WithdrawKey(slot);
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
  // The set is whole again before any key goes, so that the keys' destructors see it empty; a
  // set of its own keys leaves them to the list from here on.
  std::vector<KeyEntry> entries;
  entries.swap(_keys.entries);
  _keys.freeEntry = detail::KeyIndex::kFree;
  _keys.logged = 0;
  _keys.int32Only = true;
  _keys.owning = _keySource.load(std::memory_order_relaxed) == KeySource::kDerived;
  _keys.Update();
  _keyIndex.Clear();
  for (KeyEntry& entry : entries)
    detail::ListEngine::Release(*this, entry.key);
  // The storage stays for the keys to come, unless a destructor has made entries meanwhile.
  entries.clear();
  if (_keys.entries.capacity() == 0)
    _keys.entries.swap(entries);
}

const platform::Object* OrderedSet::StoredKeyElsewhere(std::uint32_t value) const noexcept {
  if (_keys.owning)
    return _keys.entries[value].key.get();
  const auto items = InnerList();
  const std::size_t position = CurrentOf(value);
  if (position >= items.size())
    return nullptr;
  return OwnKey(items[position]).get();
}

std::size_t OrderedSet::EnterKey(std::size_t slot, const ObjectRef& key, std::uint32_t tag,
                                 std::int32_t position) {
  if (!IsInt32Box(*key))
    _keys.int32Only = false;
  if (!_keys.owning) {
    // A value past every removal noted: its position is the end of the list.
    return _keyIndex.Enter(slot, tag, static_cast<std::uint32_t>(position) + _keys.logged);
  }
  std::uint32_t entry = _keys.freeEntry;
  if (entry != detail::KeyIndex::kFree) {
    _keys.freeEntry = static_cast<std::uint32_t>(_keys.entries[entry].position);
    _keys.entries[entry] = {key, position};
  } else {
    if (_keys.entries.size() >= detail::KeyIndex::kFree)
      throw std::length_error("The ordered set cannot hold more keys.");
    entry = static_cast<std::uint32_t>(_keys.entries.size());
    _keys.entries.push_back({key, position});
  }
  try {
    return _keyIndex.Enter(slot, tag, entry);
  } catch (...) {
    ObjectRef unused = std::move(_keys.entries[entry].key);
    _keys.entries[entry].position = static_cast<std::int32_t>(_keys.freeEntry);
    _keys.freeEntry = entry;
    throw;
  }
}

ObjectRef OrderedSet::WithdrawKey(std::size_t slot) noexcept {
  const std::uint32_t value = _keyIndex.Erase(slot);
  if (!_keys.owning)
    return nullptr;
  KeyEntry& entry = _keys.entries[value];
  ObjectRef key = std::move(entry.key);
  entry.position = static_cast<std::int32_t>(_keys.freeEntry);
  _keys.freeEntry = value;
  return key;
}

ObjectRef OrderedSet::EraseKey(std::size_t slot, std::size_t position) noexcept {
  const std::uint32_t value = _keyIndex.ValueAt(slot);
  ObjectRef key = WithdrawKey(slot);
  if (!_keys.owning)
    NoteRemoval(value, position);
  return key;
}

void OrderedSet::NoteRemoval(std::uint32_t value, std::size_t position) noexcept {
  // The last item moves no other; the next append takes its value again.
  if (position + 1 == InnerList().size())
    return;
  if (!_keys.log)
    _keys.log.reset(new (std::nothrow) std::uint32_t[kLogCapacity + kLogBuckets]);
  if (_keys.log && _keys.logged == kLogCapacity) {
    FoldLog();
    value = static_cast<std::uint32_t>(position);  // each value its item's position now
  }
  if (!_keys.log) {
    // No room to note it: the items after the one that goes move one place towards the front.
    const auto gone = static_cast<std::uint32_t>(position);
    _keyIndex.ChangeValues([&](std::uint32_t& v) { v -= static_cast<std::uint32_t>(v > gone); });
    return;
  }
  std::uint32_t* const log = _keys.log.get();
  std::uint32_t* const buckets = log + kLogCapacity;
  if (_keys.logged == 0) {
    // A new log: its buckets cover twice the values in use.
    const std::size_t values = 2 * (InnerList().size() + 1);
    _keys.shift = 0;
    while ((values >> _keys.shift) >= kLogBuckets)
      ++_keys.shift;
    std::fill_n(buckets, kLogBuckets, 0u);
  }
  const std::uint32_t at = RemovalsBelow(value);
  std::copy_backward(log + at, log + _keys.logged, log + _keys.logged + 1);
  log[at] = value;
  ++_keys.logged;
  for (std::uint32_t j = (value >> _keys.shift) + 1; j < kLogBuckets; ++j)
    ++buckets[j];
  _keys.Update();
}

std::uint32_t OrderedSet::NoteReturn(std::uint32_t value, std::size_t position) noexcept {
  std::uint32_t* const log = _keys.log.get();
  const std::uint32_t at = _keys.logged == 0 ? 0 : RemovalsBelow(value);
  if (at < _keys.logged && log[at] == value) {
    std::copy(log + at + 1, log + _keys.logged, log + at);
    --_keys.logged;
    std::uint32_t* const buckets = log + kLogCapacity;
    for (std::uint32_t j = (value >> _keys.shift) + 1; j < kLogBuckets; ++j)
      --buckets[j];
    _keys.Update();
    return value;
  }
  // The removal was folded into the slots meanwhile, or never noted (the last item's): the
  // items from `position` on move back.
  FoldLog();
  const auto back = static_cast<std::uint32_t>(position);
  _keyIndex.ChangeValues([&](std::uint32_t& v) { v += static_cast<std::uint32_t>(v >= back); });
  return back;
}

void OrderedSet::FoldLog() noexcept {
  if (_keys.logged == 0)
    return;
  _keyIndex.ChangeValues(
      [&](std::uint32_t& value) { value = static_cast<std::uint32_t>(CurrentOf(value)); });
  _keys.logged = 0;
  _keys.Update();
}

void OrderedSet::HoldKeys() const {
  if (_keys.owning)
    return;
  // Each entry is numbered by its item's position, taken from the list; the positions that no
  // entry leads to (items put in through the list contract's Add) are free entries.
  const auto items = InnerList();
  // The entries of a set not holding its keys are empty; their storage is reused.
  std::vector<KeyEntry> entries;
  entries.swap(_keys.entries);
  entries.assign(items.size(), KeyEntry{nullptr, -1});
  std::size_t extra = 0;
  _keyIndex.ChangeValues([&](std::uint32_t& value) {
    if (CurrentOf(value) >= items.size())
      ++extra;
  });
  entries.reserve(items.size() + extra);  // the only steps that may fail
  // Nothing fails from here on.
  Keys& keys = _keys;
  _keyIndex.ChangeValues([&](std::uint32_t& value) {
    const std::size_t position = CurrentOf(value);
    if (position < items.size()) {
      entries[position] = {OwnKey(items[position]), static_cast<std::int32_t>(position)};
      value = static_cast<std::uint32_t>(position);
    } else {
      // The key of an append under way, whose item is not in the list (yet): no key to take.
      value = static_cast<std::uint32_t>(entries.size());
      entries.push_back({nullptr, static_cast<std::int32_t>(position)});
    }
  });
  keys.freeEntry = detail::KeyIndex::kFree;
  for (std::size_t i = items.size(); i-- > 0;) {
    if (!entries[i].key && entries[i].position < 0) {
      entries[i].position = static_cast<std::int32_t>(keys.freeEntry);
      keys.freeEntry = static_cast<std::uint32_t>(i);
    }
  }
  keys.entries.swap(entries);
  keys.logged = 0;
  keys.owning = true;
  keys.Update();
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
  if (!found.present)
    return -1;
  if (PositionsExact())
    return RememberedAt(found.slot);
  return PositionOf(value, key.get(), tag, found.slot);
}

std::int32_t OrderedSet::PositionOf(const ObjectRef& value, const platform::Object* key,
                                    std::uint32_t tag, std::size_t slot) {
  // A set that holds its keys: positions are remembered, and may have gone stale. The item
  // itself at its remembered position is what the search would find there first.
  const std::int32_t remembered = EntryOf(slot).position;
  const auto items = InnerList();
  if (remembered >= 0 && static_cast<std::size_t>(remembered) < items.size()) {
    // Also the entry's own key there, when `value` was its own key: the lookup that gave `slot`
    // has just found the two equal by the very call, value->Equals(item), that the search would
    // make there first.
    const platform::Object* const item = items[static_cast<std::size_t>(remembered)].get();
    if (item == value.get() || (item == EntryOf(slot).key.get() && key == value.get()))
      return remembered;
  }
  if (HoldsOwnChanges() && KeyedByOwnBox(value)) {
    // The only item equal to `value` is the stored box itself, found without a call of Equals.
    const std::int32_t position =
        detail::ListEngine::PositionOfObject(*this, EntryOf(slot).key.get(), remembered);
    if (position >= 0) {
      EntryOf(slot).position = position;
      return position;
    }
  }
  const detail::ListEngine::ChangeScope scope(*this);
  // The stored key, held across the search, by which the entry is found again without a call.
  const ObjectRef stored = EntryOf(slot).key;
  // Stale, or not the stored item itself: a removal before it, a change through the list
  // contract, or a key shared with an unequal item. The list base tries the remembered position
  // first; its search raises an error if an Equals changes the list.
  const std::int32_t position = detail::ListEngine::IndexOfItem(*this, value, remembered);
  if (position == remembered)
    return position;
  // The Equals that the search called may have changed the key index: the entry is found again
  // by its key object rather than kept across the calls. The search result is remembered, -1
  // included.
  if (_keys.owning) {
    slot = LocateKey(stored.get(), tag);
    if (slot != detail::KeyIndex::kNone)
      EntryOf(slot).position = position;
  }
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
  const bool exact = PositionsExact();
  const std::int32_t remembered = RememberedAt(found.slot);
  if (exact) {
    // The position is exact, and its item is the stored key.
    RemoveKeyedAt(found.slot, tag, remembered, value);
    return;
  }
  if (detail::ListEngine::ChangesArePlain(*this) && HoldsOwnChanges() && KeyedByOwnBox(value)) {
    // A stale position of a boxed item in a set whose changes call no one (Remove tried the
    // remembered one): its item is the stored box itself, found by address and erased plainly.
    const std::int32_t position =
        detail::ListEngine::PositionOfObject(*this, EntryOf(found.slot).key.get(), remembered);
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
  // A set not holding its keys removes the item at the exact position, noted as gone before
  // anything is called; the key is then the item, which the list holds.
  const std::uint32_t value = _keyIndex.ValueAt(slot);
  ObjectRef removed = EraseKey(slot, static_cast<std::size_t>(position));
  const std::uint64_t modifications = _keyIndex.Modifications();
  bool intact = true;
  try {
    if (removeItem(intact))
      NoteOwnChange(before);
  } catch (...) {
    // Only the list base knows whether the list is as it was; asking the item's Equals again
    // could fail, or answer otherwise, and lose the key of an item still held.
    if (intact) {
      if (!removed)
        removed = OwnKey(InnerList()[static_cast<std::size_t>(position)]);  // back in place
      Reenter(removed, tag, position, value, modifications);
    }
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
  const bool exact = PositionsExact();
  bool owned = found.present && RememberedAt(found.slot) == index;
  if (!owned && exact) {
    // An item without a key of its own in a list of the set's own changes: none should be, and
    // a set that holds its keys tolerates it.
    HoldKeys();
  }
  if (found.present && !owned) {
    const std::uint64_t modifications = _keyIndex.Modifications();
    owned = PositionOf(item, key.get(), tag, found.slot) == index;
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
  RemoveKeyedAt(found.slot, tag, index, item);
}

void OrderedSet::RemoveKeyedAt(std::size_t slot, std::uint32_t tag, std::int32_t position,
                               const ObjectRef& item) {
  if (detail::ListEngine::ChangesArePlain(*this) && KeyedByOwnBox(item)) {
    RemovePlainly(slot, static_cast<std::size_t>(position));
    return;
  }
  WithdrawThenRemove(slot, tag, position, [&](bool& intact) {
    detail::ListEngine::RemoveAt(*this, position, intact);
    return true;
  });
}

void OrderedSet::Reenter(const ObjectRef& key, std::uint32_t tag, std::int32_t position,
                         std::uint32_t value, std::uint64_t modifications) noexcept {
  try {
    // The item is back in a set not holding its keys: its removal is undone in the log first.
    if (!_keys.owning)
      value = NoteReturn(value, static_cast<std::size_t>(position));
    const auto enter = [&](std::size_t slot) {
      if (_keys.owning) {
        EnterKey(slot, key, tag, position);
      } else {
        _keyIndex.Enter(slot, tag, value);
      }
    };
    if (_keyIndex.Modifications() == modifications) {
      // The index is as the removal left it, so the key is certainly absent; and since an entry
      // went, one fits without growing.
      enter(_keyIndex.InsertionSlot(tag));
      return;
    }
    // Code called by the removal changed the index: it may hold the key, or an equal one.
    const auto found = Find(key, tag);
    if (!found.present)
      enter(found.slot);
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
