#include "brackenmoor/platform/collections/collection_base.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <typeinfo>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::platform {
namespace {

using Engine = detail::ListEngine;

const TypeRegistration kICollection{RegisterType<ICollection>()};
const TypeRegistration kIList{RegisterType<IList>()};
const TypeRegistration kCollectionBase{RegisterType<CollectionBase>().Base<Object>()};

[[noreturn]] void ThrowIndexOutOfRange() {
  throw ArgumentOutOfRangeException(
      u"index",
      u"Index was out of range. Must be non-negative and less than the size of the "
      u"collection.");
}

// The order in which a search visits the positions: `hint` first, then either from 0 on
// (kFirst, which finds the first accepted item) or, for a hint that removals before the item
// have left too high (kNearest), the positions before `hint` from both ends inwards, which
// finds an item near the front or near `hint` at once, and then those after it.
enum class Order { kFirst, kNearest };

template <Order kOrder, class Same>
std::int32_t Find(std::span<const ObjectRef> items, std::int32_t hint, Same&& same) {
  const std::size_t size = items.size();
  if (hint >= 0 && static_cast<std::size_t>(hint) < size &&
      same(items[static_cast<std::size_t>(hint)].get())) {
    return hint;
  }
  if constexpr (kOrder == Order::kFirst) {
    for (std::size_t i = 0; i < size; ++i) {
      if (same(items[i].get()))
        return static_cast<std::int32_t>(i);
    }
  } else {
    const std::size_t start = hint < 0 ? 0 : std::min(static_cast<std::size_t>(hint), size);
    for (std::size_t low = 0, high = start; low < high;) {  // [low, high) not yet visited
      if (same(items[--high].get()))
        return static_cast<std::int32_t>(high);
      if (low < high && same(items[low].get()))
        return static_cast<std::int32_t>(low);
      ++low;
    }
    for (std::size_t i = hint < 0 ? 0 : start + 1; i < size; ++i) {
      if (same(items[i].get()))
        return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

// The search for a boxed value, whose Equals is known: true for a box of the very same type
// and an equal value. It is applied here without a call per item, the type of each item read
// once and compared by address first (types that only differ by address are remembered).
template <Order kOrder, class T>
std::int32_t FindBoxed(std::span<const ObjectRef> items, std::int32_t hint, const Boxed<T>& value) {
  const std::type_info& type = typeid(Boxed<T>);
  const std::type_info* other = nullptr;
  return Find<kOrder>(items, hint, [&](const Object* item) {
    if (item == &value)
      return true;
    if (item == nullptr)
      return false;
    const std::type_info& itemType = typeid(*item);
    if (&itemType != &type) {
      if (&itemType == other)
        return false;
      if (itemType != type) {
        other = &itemType;
        return false;
      }
    }
    return static_cast<const Boxed<T>*>(item)->SameValue(value);
  });
}

// Finds `value` with FindBoxed when it is a box of one of `Ts`; gives false otherwise.
template <Order kOrder, class... Ts>
bool FindAnyBoxed(std::span<const ObjectRef> items, std::int32_t hint, const Object& value,
                  std::int32_t& found) {
  const std::type_info& type = typeid(value);
  return ((&type == &typeid(Boxed<Ts>) &&
           (found = FindBoxed<kOrder>(items, hint, static_cast<const Boxed<Ts>&>(value)), true)) ||
          ...);
}

template <Order kOrder>
bool FindBoxedValue(std::span<const ObjectRef> items, std::int32_t hint, const Object& value,
                    std::int32_t& found) {
  return FindAnyBoxed<kOrder, std::int32_t, std::int64_t, double, std::u16string, std::uint32_t,
                      std::uint64_t, std::int16_t, std::uint16_t, std::int8_t, std::uint8_t,
                      char16_t, bool>(items, hint, value, found);
}

}  // namespace

// Holds a copy of its current item, so that it stays valid whatever happens to the list.
class CollectionBase::Enumerator final : public detail::CopyingEnumerator {
 public:
  explicit Enumerator(const CollectionBase& owner) noexcept
      : _owner(owner), _version(owner._state._version) {}

  bool MoveNext() override {
    if (_version != _owner._state._version)
      detail::ThrowCollectionModified();
    if (_next < _owner._state._items.size())
      return Advance(_owner._state._items[_next++]);
    return End();
  }

 private:
  const CollectionBase& _owner;
  std::uint64_t _version;
  std::size_t _next = 0;
};

ICollection::~ICollection() = default;
IList::~IList() = default;

CollectionBase::CollectionBase() {
  // The list base's own hooks: OnValidate refuses a null item, and nothing else does anything
  // (so the completion hooks are idle too).
  static const Engine::HookTable hooks = Engine::ReadHooks(
      *this, this, typeid(CollectionBase), {}, Engine::State::kIdle | Engine::State::kRefusesNull);
  Engine::UseHooks(*this, hooks);
}
CollectionBase::~CollectionBase() = default;

void CollectionBase::OnValidate(const ObjectRef& value) {
  if (!value)
    ThrowNullItem();
}

void CollectionBase::ThrowNullItem() {
  throw ArgumentNullException(u"value");
}
void CollectionBase::OnInsert(std::int32_t, const ObjectRef&) {}
void CollectionBase::OnInsertComplete(std::int32_t, const ObjectRef&) {}
void CollectionBase::OnRemove(std::int32_t, const ObjectRef&) {}
void CollectionBase::OnRemoveComplete(std::int32_t, const ObjectRef&) {}
void CollectionBase::OnSet(std::int32_t, const ObjectRef&, const ObjectRef&) {}
void CollectionBase::OnSetComplete(std::int32_t, const ObjectRef&, const ObjectRef&) {}
void CollectionBase::OnClear() {}
void CollectionBase::OnClearComplete() {}

void CollectionBase::ThrowBadIndex() {
  ThrowIndexOutOfRange();
}

void detail::ListEngine::ThrowChangedByCallback() {
  throw InvalidOperationException(
      u"The collection was changed by code that it called during an operation on it.");
}

void detail::ListEngine::CheckItemType(const ItemTypeCheck& check, const Object* item) {
  if (item == nullptr) {
    if (check.acceptsNull)
      return;
    throw ArgumentNullException(u"value", u"The collection holds items of type '" +
                                              Type::Of(*check.type).FullName() +
                                              u"' only, and no null item.");
  }
  // A type whose information was copied into another module has another address.
  const std::type_info& type = typeid(*item);
  if (type == *check.type || (check.accepts != nullptr && check.accepts(*item)))
    return;
  throw ArgumentException(u"The collection holds items of type '" +
                              Type::Of(*check.type).FullName() + u"' only, not of type '" +
                              item->GetType().FullName() + u"'.",
                          u"value");
}

void CollectionBase::CheckUnchanged(std::uint64_t version) const {
  if (_state._version != version)
    Engine::ThrowChangedByCallback();
}

std::shared_ptr<const CollectionBase> detail::ListEngine::KeepAlive(const CollectionBase& list) {
  // Once owned by std::shared_ptr, a list stays so until it is destroyed; shared_from_this then
  // takes the reference without the copy of the weak one that weak_from_this makes.
  if (list._state._owned) {
    try {
      return list.shared_from_this();
    } catch (const std::bad_weak_ptr&) {
      return nullptr;  // a change made by a derived class's destructor: nothing to keep alive
    }
  }
  auto self = list.weak_from_this().lock();
  list._state._owned = self != nullptr;
  return self;
}

detail::ListEngine::HookTable detail::ListEngine::ReadHooks(
    const CollectionBase& list, const void* self, const std::type_info& type,
    std::initializer_list<std::ptrdiff_t> more, std::uint8_t plainness) noexcept {
  HookTable table;
  table.type = &type;
  table.plainness = static_cast<std::uint8_t>(State::kQuiet | plainness);
  if constexpr (kReadsDispatchTables) {
    const std::ptrdiff_t own[] = {
        SlotOf(&CollectionBase::OnValidate),       SlotOf(&CollectionBase::OnInsert),
        SlotOf(&CollectionBase::OnInsertComplete), SlotOf(&CollectionBase::OnRemove),
        SlotOf(&CollectionBase::OnRemoveComplete), SlotOf(&CollectionBase::OnSet),
        SlotOf(&CollectionBase::OnSetComplete),    SlotOf(&CollectionBase::OnClear),
        SlotOf(&CollectionBase::OnClearComplete)};
    // The class's own hooks are at offsets from the table of the list base's part only when
    // that part starts the object (it is the class's primary base).
    if (self != static_cast<const void*>(&list) && more.size() != 0)
      return table;
    const auto* const dispatch = static_cast<const char*>(DispatchKey(list));
    std::size_t count = 0;
    const auto read = [&](std::ptrdiff_t slot) {
      // A slot of a hook is a whole entry within the first few hundred.
      if (slot < 0 || slot % static_cast<std::ptrdiff_t>(sizeof(void*)) != 0 || slot > 4096 ||
          count == HookTable::kMaxHooks)
        return false;
      table.offsets[count] = slot;
      std::memcpy(&table.entries[count], dispatch + slot, sizeof(void*));
      return table.entries[count++] != nullptr;
    };
    // In doubt, no entries: only the class itself then compares.
    if (std::all_of(std::begin(own), std::end(own), read) &&
        std::all_of(more.begin(), more.end(), read))
      table.count = count;
  }
  return table;
}

bool detail::ListEngine::HooksAre(const CollectionBase& list, const HookTable& table) noexcept {
  if (OfOwnClass(list, *table.type))
    return true;
  if (table.count == 0)
    return false;
  const auto* const dispatch = static_cast<const char*>(DispatchKey(list));
  for (std::size_t i = 0; i < table.count; ++i) {
    const void* entry;
    std::memcpy(&entry, dispatch + table.offsets[i], sizeof entry);
    if (entry != table.entries[i])
      return false;  // overridden (or reached through another address): the hooks are called
  }
  return true;
}

void CollectionBase::BeforeContractChange(detail::ListEngine::Key) {}

bool CollectionBase::LearnHooks() noexcept {
  const Engine::HookTable* const table = _state._hookTable;
  const bool quiet = table != nullptr && Engine::HooksAre(*this, *table);
  constexpr auto kLearnt =
      static_cast<std::uint8_t>(Engine::State::kQuiet | Engine::State::kRefusesNull);
  _state._plainness.fetch_and(static_cast<std::uint8_t>(~kLearnt), std::memory_order_relaxed);
  if (quiet)
    _state._plainness.fetch_or(table->plainness, std::memory_order_relaxed);
  _state._quiet = quiet;
  _state._hooksLearntFor = Engine::DispatchKey(*this);
  return quiet;
}

std::int32_t detail::ListEngine::AppendGrowing(CollectionBase& list, ObjectRef value,
                                               bool accepted) {
  GrowForAppend(list);
  return Append(list, std::move(value), accepted);
}

void detail::ListEngine::GrowForAppend(CollectionBase& list) {
  // The growth that push_back would make.
  std::vector<ObjectRef>& items = list._state._items;
  items.reserve(items.size() + std::max<std::size_t>(items.size(), 1));
  ++list._state._version;
}

std::int32_t CollectionBase::InsertAppended() {
  // The item that ListEngine::AddItem appended, taken back out (nothing has run since, and the
  // storage stays where it is) and inserted through the hooks.
  ObjectRef value = std::move(_state._items.back());
  _state._items.pop_back();
  const std::int32_t index = Count();
  InsertItem(index, std::move(value));
  return index;
}

void CollectionBase::Clear() {
  const Engine::ChangeScope scope(*this);
  const std::uint64_t version = _state._version;
  if (!Quiet()) {
    OnClear();
    CheckUnchanged(version);
  }
  // The items are released with the list already empty, so that what their destructors see is
  // the cleared list; the storage is kept for the items to come unless they changed the list.
  std::vector<ObjectRef> removed;
  removed.swap(_state._items);
  ++_state._version;
  if (_state._callOuts.load(std::memory_order_relaxed) > 0) {
    for (ObjectRef& item : removed)
      Engine::Release(*this, item);
  }
  removed.clear();
  if (_state._items.empty())
    _state._items.swap(removed);
  OnClearComplete();
}

void CollectionBase::RemoveAt(std::int32_t index) {
  CheckIndex(index);
  BeforeContractChange({});
  bool intact = true;
  Engine::RemoveAt(*this, index, intact);
}

void detail::ListEngine::RemoveAt(CollectionBase& list, std::int32_t index, bool& intact) {
  const ChangeScope scope(list);
  const std::uint64_t version = list._state._version;
  bool restored = false;
  try {
    list.CheckIndex(index);
    if (list.Quiet()) {
      list.ValidateQuietly(list._state._items[static_cast<std::size_t>(index)]);
    } else {
      {
        // A copy: the hook may change the list, and the item must outlive it.
        const ObjectRef value = list._state._items[static_cast<std::size_t>(index)];
        list.OnValidate(value);
      }
      list.CheckUnchanged(version);
    }
    list.RemoveItemAt(index, version, restored);
  } catch (...) {
    intact = list._state._version == version || restored;
    throw;
  }
  intact = false;
}

std::unique_ptr<IEnumerator> CollectionBase::GetEnumerator() const {
  return std::make_unique<Enumerator>(*this);
}

void CollectionBase::CollectionCopyTo(std::span<ObjectRef> array, std::int32_t index) const {
  if (index < 0) {
    throw ArgumentOutOfRangeException(u"index", u"Non-negative number required.");
  }
  if (static_cast<std::size_t>(index) > array.size() ||
      array.size() - static_cast<std::size_t>(index) < _state._items.size()) {
    throw ArgumentException(
        u"Destination array is not long enough to copy all the items in the collection.", u"array");
  }
  std::copy(_state._items.begin(), _state._items.end(), array.begin() + index);
}

ObjectRef CollectionBase::ListItem(std::int32_t index) const {
  return Engine::ItemAt(*this, index);
}

void CollectionBase::ListSetItem(std::int32_t index, ObjectRef value) {
  const Engine::ChangeScope scope(*this);
  CheckIndex(index);
  BeforeContractChange({});
  Engine::CheckItem(*this, value);
  const std::uint64_t version = _state._version;
  const bool quiet = Quiet();
  if (quiet) {
    ValidateQuietly(value);
  } else {
    OnValidate(value);
    CheckUnchanged(version);
  }
  const auto position = static_cast<std::size_t>(index);
  ObjectRef oldValue = _state._items[position];
  if (!quiet) {
    OnSet(index, oldValue, value);
    CheckUnchanged(version);
  }
  _state._items[position] = value;
  const std::uint64_t changed = ++_state._version;
  if (quiet && Engine::Idle(*this)) {
    Engine::Release(*this, oldValue);
    return;
  }
  try {
    OnSetComplete(index, oldValue, value);
  } catch (...) {
    // Restore the old item unless a hook has changed the list since.
    if (_state._version == changed) {
      _state._items[position] = std::move(oldValue);
      ++_state._version;
    }
    Engine::Release(*this, oldValue);
    throw;
  }
  Engine::Release(*this, oldValue);
}

std::int32_t CollectionBase::ListAdd(ObjectRef value) {
  return Engine::AddItem(*this, std::move(value));
}

std::int32_t CollectionBase::ListIndexOf(const ObjectRef& value) const {
  return Search(value, -1, false);
}

std::int32_t detail::ListEngine::IndexOfItem(const CollectionBase& list, const ObjectRef& value,
                                             std::int32_t hint) {
  return list.Search(value, hint, false);
}

std::int32_t detail::ListEngine::PositionOfObject(const CollectionBase& list, const Object* item,
                                                  std::int32_t hint) noexcept {
  return Find<Order::kNearest>(list._state._items, hint,
                               [item](const Object* held) { return held == item; });
}

std::int32_t CollectionBase::Search(const ObjectRef& value, std::int32_t hint, bool nearest) const {
  const Object* const wanted = value.get();
  if (wanted == nullptr) {
    const auto isNull = [](const Object* item) { return item == nullptr; };
    return nearest ? Find<Order::kNearest>(_state._items, hint, isNull)
                   : Find<Order::kFirst>(_state._items, hint, isNull);
  }
  std::int32_t found = -1;
  if (nearest ? FindBoxedValue<Order::kNearest>(_state._items, hint, *wanted, found)
              : FindBoxedValue<Order::kFirst>(_state._items, hint, *wanted, found)) {
    return found;
  }
  // Any other Equals is someone else's code: it may change the list, which ends the search, or
  // drop the list's last owner, which the reference taken here outlives.
  // Items that it removes meanwhile are parked until the search ends, so that no Equals, and
  // not `value` itself, finds its object destroyed under it.
  const Engine::CallOutScope callOut(*this);
  const std::uint64_t version = _state._version;
  const auto equal = [&](const Object* item) {
    if (item == wanted)
      return true;
    if (item == nullptr)
      return false;
    const bool answer = wanted->Equals(*item);
    CheckUnchanged(version);
    return answer;
  };
  return nearest ? Find<Order::kNearest>(_state._items, hint, equal)
                 : Find<Order::kFirst>(_state._items, hint, equal);
}

void CollectionBase::ListInsert(std::int32_t index, ObjectRef value) {
  if (index < 0 || index > Count())
    ThrowIndexOutOfRange();
  BeforeContractChange({});
  InsertItem(index, std::move(value));
}

void CollectionBase::ListRemove(const ObjectRef& value) {
  BeforeContractChange({});
  bool intact = true;
  Engine::RemoveItem(*this, value, -1, intact);
}

bool detail::ListEngine::RemoveItem(CollectionBase& list, const ObjectRef& value, std::int32_t hint,
                                    bool& intact) {
  const ChangeScope scope(list);
  const std::uint64_t version = list._state._version;
  bool restored = false;
  try {
    if (list.Quiet()) {
      list.ValidateQuietly(value);
    } else {
      list.OnValidate(value);
      list.CheckUnchanged(version);
    }
    const std::int32_t index = list.Search(value, hint, hint >= 0);
    if (index < 0) {
      intact = true;
      return false;
    }
    list.RemoveItemAt(index, version, restored);
  } catch (...) {
    intact = list._state._version == version || restored;
    throw;
  }
  intact = false;
  return true;
}

void CollectionBase::InsertItem(std::int32_t index, ObjectRef&& value) {
  const Engine::ChangeScope scope(*this);
  // Before any hook: an item that the list does not accept is never shown to one.
  Engine::CheckItem(*this, value);
  const auto position = static_cast<std::size_t>(index);
  if (Quiet()) {
    ValidateQuietly(value);
    // The completion hook keeps nothing of the item, so the list's reference is the only one
    // needed: the caller's is moved in.
    _state._items.insert(_state._items.begin() + index, std::move(value));
    const std::uint64_t changed = ++_state._version;
    if (Engine::Idle(*this))
      return;
    try {
      OnInsertComplete(index, _state._items[position]);
    } catch (...) {
      if (_state._version == changed) {
        ObjectRef added = Engine::TakeOut(*this, position);
        ++_state._version;
        Engine::Release(*this, added);
      }
      throw;
    }
    return;
  }
  const std::uint64_t version = _state._version;
  OnValidate(value);
  CheckUnchanged(version);
  OnInsert(index, value);
  CheckUnchanged(version);
  _state._items.insert(_state._items.begin() + index, value);
  const std::uint64_t changed = ++_state._version;
  try {
    OnInsertComplete(index, value);
  } catch (...) {
    if (_state._version == changed) {
      Engine::TakeOut(*this, position);  // `value` still holds the item
      ++_state._version;
      Engine::Release(*this, value);
    }
    throw;
  }
}

void CollectionBase::RemoveItemAt(std::int32_t index, std::uint64_t version, bool& restored) {
  const auto position = static_cast<std::size_t>(index);
  ObjectRef value;
  const bool quiet = Quiet();
  // The item leaves the list before the gap is closed, so that no destructor runs while the
  // list is rearranged.
  if (quiet) {
    // Nothing reads the list before the removal: the item is moved out of it.
    value = Engine::TakeOut(*this, position);
  } else {
    // A copy: the hooks may change the list, and the item must outlive them.
    value = _state._items[position];
    OnRemove(index, value);
    CheckUnchanged(version);
    Engine::TakeOut(*this, position);  // `value` still holds the item
  }
  const std::uint64_t changed = ++_state._version;
  if (quiet && Engine::Idle(*this)) {
    Engine::Release(*this, value);
    return;
  }
  try {
    OnRemoveComplete(index, value);
  } catch (...) {
    if (_state._version == changed) {
      _state._items.insert(_state._items.begin() + index, std::move(value));
      ++_state._version;
      restored = true;
    }
    Engine::Release(*this, value);
    throw;
  }
  Engine::Release(*this, value);
}

ObjectRef detail::ListEngine::TakeOut(CollectionBase& list, std::size_t index) noexcept {
  std::vector<ObjectRef>& items = list._state._items;
  ObjectRef* const gap = items.data() + index;
  ObjectRef* const last = items.data() + items.size() - 1;
  ObjectRef taken = std::move(*gap);
  // The items after the gap are relocated one place towards the front by one memmove of their
  // bytes: the gap's place is empty (moved from), each item's two words land in the place before
  // it, and the last place, whose bytes now live on in the place before it, is made an empty
  // reference again without its old one being released, for pop_back to end. This relies on
  // std::shared_ptr being trivially relocatable (its words say where the object and its count
  // are, and nothing points back at the shared_ptr itself), which holds for the standard
  // libraries this builds with although the standard does not promise it; nothing observes the
  // moved-from places meanwhile, since no one is called.
  static_assert(sizeof(ObjectRef) == 2 * sizeof(void*));
  std::destroy_at(gap);
  // NOLINTNEXTLINE(bugprone-undefined-memory-manipulation): relocation, as said above
  std::memmove(static_cast<void*>(gap), static_cast<const void*>(gap + 1),
               static_cast<std::size_t>(last - gap) * sizeof(ObjectRef));
  std::construct_at(last);
  items.pop_back();
  return taken;
}

void detail::ListEngine::Park(const CollectionBase& list, ObjectRef& item) noexcept {
  if (!item)
    return;
  try {
    list._state._parked.push_back(std::move(item));
  } catch (...) {  // NOLINT(bugprone-empty-catch): without room to park it, the item goes now
  }
}

void detail::ListEngine::ReleaseParked(const CollectionBase& list) noexcept {
  std::vector<ObjectRef> parked;
  parked.swap(list._state._parked);
}

}  // namespace brackenmoor::platform
