// OrderedSet: a change-notifying collection that keeps its items in the order in which they were
// added and holds each item at most once.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ranges>
#include <typeinfo>
#include <vector>

#include "brackenmoor/common/binding_collection_base.h"
#include "brackenmoor/common/detail/batch_ranges.h"
#include "brackenmoor/common/detail/key_index.h"
#include "brackenmoor/common/detail/typed_view_key.h"
#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::common {

/// An insertion-ordered set of items that notifies its ListChanged subscribers of every change.
/// Two items are the same when their keys (GetKey: by default the item itself, and NullKey for
/// a null item) are equal; adding an item whose key is present is ignored.
///
/// Beside the list the set keeps a key index: a hash table from each key's hash to where its key
/// is (open addressing in one array of 8-byte slots; see detail::KeyIndex). While the keys are
/// the items themselves (no GetKey of a derived class) and the list holds only the set's own
/// changes, the index holds no key of its own: a slot leads to the item's position in the list,
/// kept exact across removals (a removal is noted in a short log that later lookups account for,
/// and folded into the slots now and then), and the key is read from the list there. A change
/// through `IList&`, or a derived class's keys, makes the set hold its keys in entries of its
/// own beside the index, each with the position its item had when it was added: IndexOf then
/// tries the remembered position first and searches the list only when it has gone stale,
/// storing what it finds. While the list holds only the set's own changes, a boxed item is held
/// once and only ever moves towards the front: a stale position of one is repaired by looking
/// for the stored item itself, by address, among the positions up to the remembered one,
/// without a call of Equals. Membership and duplicate checks are one lookup either way.
///
/// A lookup calls the key's GetHashCode once, before it reads the index, and the key's Equals
/// only for stored keys whose hashes agree in 32 bits. Code called from those (and from a
/// derived GetKey) may drop the set's last owner: a set owned by std::shared_ptr stays alive
/// until the operation returns. A boxed key, whose GetHashCode and Equals are the platform's
/// own, is looked up without that reference and compared without a call-out; while no hook or
/// subscriber would be called, a boxed item is added and removed without it too. An Equals that
/// changes the key index during a lookup makes the operation raise InvalidOperationException,
/// without a change of its own, as the list base's search does when an Equals changes the
/// list; an error of GetHashCode or Equals leaves the index as it was.
///
/// The batch operations (AddItems, RemoveItems, SetItems, Set) behave as BindingList's do, one
/// suspension and one Reset each, but always call this class's own Add and Remove. The set's
/// Add, Remove, RemoveAt, IndexOf and Contains do not take the place of the list contract's:
/// changes made through `IList&` are notified but bypass the key index, until Clear, SetItems
/// or Set brings list and index together again.
///
/// Beside them the set speaks C++: it is a read-only random-access range of its items
/// (CollectionBase), it can be made from an initializer list or any range of items, and the
/// batch operations take any such range too:
///
///   OrderedSet set{Box(1), Box(2), Box(1)};  // 1, 2
///   set.AddItems(std::vector{Box(3), Box(2)});  // 1, 2, 3
///   for (const ObjectRef& item : set) ...
class BRACKENMOOR_COMMON_API OrderedSet : public BindingCollectionBase,
                                          public detail::BatchRanges<OrderedSet> {
 public:
  /// An empty set.
  OrderedSet();
  /// A set holding the items of `items` in order, each key once (the first item of a key
  /// stays, as Add keeps it). It is filled as OrderedSet::AddItems fills a set, before any
  /// derived class exists: the keys are this class's own (the items themselves, NullKey for
  /// null), not those of a derived class's GetKey, and a derived class's hooks are not called.
  /// A derived class with keys of its own fills itself in its own constructor with AddItems.
  OrderedSet(std::initializer_list<platform::ObjectRef> items) : OrderedSet() {
    FillOnConstruction(platform::SpanEnumerable(items));
  }
  /// A set holding the items of the sequence `items`, filled as the initializer-list
  /// constructor says.
  explicit OrderedSet(const platform::IEnumerable& items) : OrderedSet() {
    FillOnConstruction(items);
  }
  /// A set holding the items of the range `items`, filled as the initializer-list constructor
  /// says.
  template <class R>
  requires platform::ItemRange<R>
  explicit OrderedSet(R&& items) : OrderedSet() {
    FillOnConstruction(platform::RangeEnumerable(items));
  }
  ~OrderedSet() override;

  /// The item at `index`. Raises ArgumentOutOfRangeException for a position outside the set.
  platform::ObjectRef Item(std::int32_t index) const;
  /// Appends `value` (null allowed) unless its key is present; notifies ItemAdded with its
  /// position. The key is entered before the item is appended, so the hooks and subscribers of
  /// the append already find it; if the append fails, the key is withdrawn again. A duplicate
  /// costs one lookup.
  [[gnu::always_inline]] void Add(const platform::ObjectRef& value) {
    if (KeyedByOwnBox(value)) {
      // Inline, as in Contains; the append opens its own scope.
      const std::uint32_t tag = TagOfBox(*value);
      const auto found = FindBox(value, tag);
      if (!found.present)
        AddNew(value, value, tag, found.slot);
      return;
    }
    AddByKey(value);
  }
  /// Adds every item of `items`, in order, through Add; one Reset at the end.
  void AddItems(const platform::IEnumerable& items);
  /// Removes every item of `items`, in order, through Remove; one Reset at the end.
  void RemoveItems(const platform::IEnumerable& items);
  /// Clears the set, then adds every item of `items` through Add; one Reset at the end. Since
  /// the clear comes first, the set given as its own sequence ends up empty.
  void SetItems(const platform::IEnumerable& items);
  /// Clears the set, then adds `item`, even a null one; one Reset at the end.
  void Set(platform::ObjectRef item);
  /// The position of `value` (null allowed), or -1 when its key is not entered. A remembered
  /// position that no longer holds `value` is repaired by a search of the list, whose result
  /// (-1 included) is remembered; hence not const.
  [[gnu::always_inline]] std::int32_t IndexOf(const platform::ObjectRef& value) {
    if (KeyedByOwnBox(value)) {
      const std::uint32_t tag = TagOfBox(*value);
      const auto found = FindBox(value, tag);
      if (!found.present)
        return -1;
      if (PositionsExact())
        return static_cast<std::int32_t>(CurrentOf(_keyIndex.ValueAt(found.slot)));
      return PositionOf(value, value.get(), tag, found.slot);
    }
    return IndexOfByKey(value);
  }
  /// Removes `value` (null allowed) when its key is entered: the key first, then the item;
  /// notifies ItemDeleted with the position it had. The item at the remembered position is
  /// taken when it equals `value`, so that no search is needed while positions are exact. If
  /// the removal fails and leaves the list as it was, the key is entered again.
  void Remove(const platform::ObjectRef& value) {
    if (KeyedByOwnBox(value) && detail::ListEngine::ChangesArePlain(*this)) {
      // Inline, as in Contains. A boxed item in a set whose changes call no one needs no scope,
      // and the item at its remembered position is removed as a plain erase when it equals
      // `value`, as ListEngine::RemoveItem would take it there. A box's GetHashCode, Equals and
      // destructor are the platform's own.
      const std::uint32_t tag = TagOfBox(*value);
      const auto found = FindBox(value, tag);
      if (!found.present)
        return;
      if (PositionsExact()) {
        // The item at the exact position is the stored key that FindBox found.
        RemovePlainly(found.slot, CurrentOf(_keyIndex.ValueAt(found.slot)));
        return;
      }
      const auto remembered = static_cast<std::size_t>(EntryOf(found.slot).position);
      const auto items = InnerList();
      if (remembered < items.size()) {
        // The stored key is the item it was entered with, which FindBox found equal to `value`.
        const platform::Object* const item = items[remembered].get();
        if (item == value.get() || item == EntryOf(found.slot).key.get() ||
            (item != nullptr && value->Equals(*item))) {
          RemovePlainly(found.slot, remembered);
          return;
        }
      }
    }
    RemoveByKey(value);
  }
  /// Removes the item at `index`: as Remove does, its key first, when the key is the item's,
  /// then the item; notifies ItemDeleted with `index`. The key is the item's when IndexOf of
  /// the item gives `index` (the repair that this asks for is made), which is always so while
  /// no change has bypassed the key index. After such a change it may not be: an item put in
  /// through `IList&` has no key, and of equal copies IndexOf finds the one at the remembered
  /// position, or else the first; an item whose key is not its own goes alone, and the key
  /// stays with the item that IndexOf finds. Raises ArgumentOutOfRangeException for a position
  /// outside the set, and InvalidOperationException without a change of its own when GetKey, or
  /// the key's GetHashCode or Equals, changes the set. If the removal fails and leaves the list
  /// as it was, the key is entered again. The list contract's RemoveAt
  /// (`static_cast<IList&>(set).RemoveAt(index)`) bypasses the key index.
  void RemoveAt(std::int32_t index);
  /// Removes every item and empties the key index; notifies Reset. The index is emptied with
  /// the list also when a derived class's OnClearComplete fails before it calls this class's.
  void Clear();
  /// Whether the key of `value` is entered; the list is not consulted.
  [[gnu::always_inline]] bool Contains(const platform::ObjectRef& value) const {
    // Inline for a boxed value in a set of exactly this class, whose key is the item itself (as
    // in Add and IndexOf): a lookup stays a few instructions in the caller's loop, so that
    // independent lookups overlap their memory waits. Any other key is looked up out of line,
    // under a scope, since its GetHashCode and Equals are someone else's code.
    if (KeyedByOwnBox(value))
      return FindBox(value, TagOfBox(*value)).present;
    return ContainsByKey(value);
  }
  /// A new array of the items in list order; later changes of the set do not touch it.
  std::vector<platform::ObjectRef> GetItems() const;

  // AddItems, RemoveItems and SetItems over initializer lists and ranges of items; each hands
  // its items to the sequence form above.
  using BatchRanges::AddItems;
  using BatchRanges::RemoveItems;
  using BatchRanges::SetItems;

 protected:
  /// The key of the null item: one object for the whole program, equal only to itself.
  static const platform::ObjectRef& NullKey();

  /// The key of `item`: by default the item itself, or NullKey for null. Every operation of the
  /// set derives keys through it. An override must not return null (the set raises
  /// InvalidOperationException when it does).
  virtual platform::ObjectRef GetKey(const platform::ObjectRef& item) const;

  /// Empties the key index, then notifies Reset through BindingCollectionBase.
  void OnClearComplete() override;

  /// For OrderedSetOf<T>: an empty set that accepts only the items that `check` accepts.
  OrderedSet(detail::TypedViewKey, const platform::detail::ItemTypeCheck& check);
  /// For OrderedSetOf<T>: a set that accepts only the items that `check` accepts, holding the
  /// items of `items`, filled as the initializer-list constructor says.
  OrderedSet(detail::TypedViewKey key, const platform::detail::ItemTypeCheck& check,
             const platform::IEnumerable& items)
      : OrderedSet(key, check) {
    FillOnConstruction(items);
  }

 private:
  // Before a change through the list contract, which the key index does not follow: the set
  // holds its keys from then on.
  void BeforeContractChange(detail::ListEngine::Key) override { HoldKeys(); }

  enum class KeySource : std::uint8_t { kUnknown, kOwn, kDerived };

  // The key that this class's own GetKey gives, without copying the reference.
  static const platform::ObjectRef& OwnKey(const platform::ObjectRef& item) {
    return item ? item : NullKey();
  }

  // The key of `item`, through GetKey for a derived class (`holder` then holds it). A set of
  // exactly this class keys items by themselves, inline: a call of GetKey would only copy the
  // reference, two atomic count changes on the item per lookup.
  const platform::ObjectRef& KeyOf(const platform::ObjectRef& item,
                                   platform::ObjectRef& holder) const {
    if (_keySource.load(std::memory_order_relaxed) == KeySource::kOwn) [[likely]]
      return OwnKey(item);
    return LearnedKeyOf(item, holder);
  }
  // KeyOf of a set whose key source is not yet known, or derived.
  const platform::ObjectRef& LearnedKeyOf(const platform::ObjectRef& item,
                                          platform::ObjectRef& holder) const;
  // The key `key`'s lookup in the key index, `tag` being its tag. A boxed key's Equals is the
  // platform's own and is called directly; any other goes through KeysEqual.
  detail::KeyIndex::Found Find(const platform::ObjectRef& key, std::uint32_t tag) const {
    return _keyIndex.Find(tag, [&](std::uint32_t value) {
      const platform::Object* const stored = StoredKey(value);
      if (stored == key.get())
        return true;
      if (stored == nullptr)
        return false;
      return platform::IsBoxed(*key) ? key->Equals(*stored) : KeysEqual(key, *stored);
    });
  }
  // Find for a box `box` (KeyedByOwnBox), whose Equals is called directly.
  [[gnu::always_inline]] detail::KeyIndex::Found FindBox(const platform::ObjectRef& box,
                                                         std::uint32_t tag) const {
    // Between boxed 32-bit integers the tag decides: their hash is the value (sign-extended),
    // and TagOf keeps the values apart (a negative value's tag has the high bit set, and is its
    // low half in a fixed permutation). While every key is such a box, the first entry of the
    // tag is the key, read from nowhere.
    if (_keys.int32Only && IsInt32Box(*box))
      return _keyIndex.Find(tag, [](std::uint32_t) { return true; });
    return _keyIndex.Find(tag, [&](std::uint32_t value) {
      const platform::Object* const stored = StoredBoxKey(value);
      return stored == box.get() || (stored != nullptr && box->Equals(*stored));
    });
  }
  // The slot whose entry holds the object `key` itself, of tag `tag`, compared by address and
  // calling no one; kNone when none does.
  std::size_t LocateKey(const platform::Object* key, std::uint32_t tag) const noexcept {
    const auto found =
        _keyIndex.Find(tag, [&](std::uint32_t value) noexcept { return StoredKey(value) == key; });
    return found.present ? found.slot : detail::KeyIndex::kNone;
  }
  static bool IsInt32Box(const platform::Object& object) noexcept {
    return &typeid(object) == &typeid(platform::Boxed<std::int32_t>);
  }
  // The tag of the box `box`, whose GetHashCode is the platform's own: a boxed 32-bit integer,
  // the commonest key, is hashed in place, without the call.
  static std::uint32_t TagOfBox(const platform::Object& box) {
    if (&typeid(box) == &typeid(platform::Boxed<std::int32_t>))
      return detail::KeyIndex::TagOf(
          static_cast<const platform::Boxed<std::int32_t>&>(box).HashValue());
    return detail::KeyIndex::TagOf(box.GetHashCode());
  }
  // Whether the set keys `value` by itself and `value` is a box: a lookup of it then calls no
  // code of anyone else, and needs no scope.
  bool KeyedByOwnBox(const platform::ObjectRef& value) const noexcept {
    return _keySource.load(std::memory_order_relaxed) == KeySource::kOwn && value &&
           platform::IsBoxed(*value);
  }
  // `key`'s Equals applied to the stored key `stored`, under a call-out scope; raises
  // InvalidOperationException when the call changed the key index.
  bool KeysEqual(const platform::ObjectRef& key, const platform::Object& stored) const;
  void AddByKey(const platform::ObjectRef& value);
  void RemoveByKey(const platform::ObjectRef& value);
  // Enters `key` (of tag `tag`, found absent, `slot` being the free slot where the lookup
  // ended) with the position at the end of the list, then appends `value`.
  void AddNew(const platform::ObjectRef& value, const platform::ObjectRef& key, std::uint32_t tag,
              std::size_t slot);
  bool ContainsByKey(const platform::ObjectRef& value) const;
  std::int32_t IndexOfByKey(const platform::ObjectRef& value);
  // The position of `value`, whose key `key` (of tag `tag`) was found in `slot` just before:
  // the remembered one when it still holds an item equal to `value` (`value` itself, or the
  // entry's own key where `key` is `value`, need no call of Equals), otherwise the result of a
  // search, which is remembered (-1 included).
  std::int32_t PositionOf(const platform::ObjectRef& value, const platform::Object* key,
                          std::uint32_t tag, std::size_t slot);
  // Whether the list holds exactly what the set's own operations left (see _ownVersion): each
  // boxed key is then its own item, held once, and an item only ever moves towards the front,
  // so that ListEngine::PositionOfObject finds it at its remembered position or before it.
  bool HoldsOwnChanges() const noexcept {
    return detail::ListEngine::Version(*this) == _ownVersion;
  }
  // Records a change of the set's own that began at list version `before`: the list still
  // holds only the set's own changes when it did before and this one was the only change since.
  void NoteOwnChange(std::uint64_t before) noexcept {
    if (before == _ownVersion && detail::ListEngine::Version(*this) == before + 1)
      _ownVersion = before + 1;
  }
  // Takes out the key entered in `slot` and, as a plain erase, the item at `position`: for a set
  // whose changes are plain (ListEngine::ChangesArePlain) and a boxed key whose item that is.
  void RemovePlainly(std::size_t slot, std::size_t position) noexcept {
    const std::uint64_t before = detail::ListEngine::Version(*this);
    platform::ObjectRef key = EraseKey(slot, position);
    detail::ListEngine::RemovePlainlyAt(*this, position);
    NoteOwnChange(before);
    detail::ListEngine::Release(*this, key);
  }

  // --- Where the keys are (see the class comment) ---------------------------------------------

  // An entry of a set that holds its keys: the key, and the position its item had when it was
  // added (or the search found last); a free entry holds no key, and the next free entry's
  // number as its position.
  struct KeyEntry {
    platform::ObjectRef key;
    std::int32_t position;
  };
  // The number of removals that the log notes before they are folded into the slots.
  static constexpr std::uint32_t kLogCapacity = 1024;
  // The log's index: bucket j counts the removals noted below j << Keys::shift, so that a value
  // finds the removals below it from its bucket on, mostly without a step.
  static constexpr std::uint32_t kLogBuckets = 1024;
  struct Keys {
    // Whether the keys are held in `entries`, numbered by the slots' values; otherwise each
    // slot's value is the position its item had before the removals in `log`.
    bool owning = false;
    std::vector<KeyEntry> entries;
    std::uint32_t freeEntry = detail::KeyIndex::kFree;  // the first free entry
    // The values that removals of items let go of, ascending: a value's position is the value
    // less the number of them below it. Made at the first removal, with its index behind it.
    std::unique_ptr<std::uint32_t[]> log;
    std::uint32_t logged = 0;
    std::uint32_t shift = 0;
    // Whether every key entered since the last clear is a boxed 32-bit integer.
    bool int32Only = true;
    // Whether each value is its item's position in the list: the set does not hold its keys,
    // and the log is empty.
    bool direct = true;
    void Update() noexcept { direct = !owning && logged == 0; }
  };
  // Whether the positions that the slots lead to are exact: the keys are read from the list, and
  // it holds only the set's own changes. The set learns of an append through the list contract
  // only afterwards (it moved no item): then it holds its keys from here on, and remembers the
  // positions they have now. May raise an allocation error.
  bool PositionsExact() const {
    if (_keys.owning)
      return false;
    if (HoldsOwnChanges()) [[likely]]
      return true;
    HoldKeys();
    return false;
  }
  // The position that the value `value` of a set not holding its keys stands for.
  std::size_t CurrentOf(std::uint32_t value) const noexcept {
    if (_keys.logged == 0) [[likely]]
      return value;
    return value - RemovalsBelow(value);
  }
  // The number of removals in the log below `value`.
  std::uint32_t RemovalsBelow(std::uint32_t value) const noexcept {
    const std::uint32_t* const log = _keys.log.get();
    const std::uint32_t bucket = std::min(value >> _keys.shift, kLogBuckets - 1);
    std::uint32_t below = log[kLogCapacity + bucket];
    while (below < _keys.logged && log[below] < value)
      ++below;
    return below;
  }
  // The key that the value `value` leads to, or null when there is none.
  const platform::Object* StoredKey(std::uint32_t value) const noexcept {
    if (_keys.owning)
      return _keys.entries[value].key.get();
    const platform::Object* const stored = StoredBoxKey(value);
    return stored != nullptr ? stored : StoredKeyElsewhere(value);
  }
  // StoredKey as a box is compared with it: null for the null item, which no box equals.
  // Inline for the common case, a set of boxes without removals noted, so that a lookup of a box
  // stays a few instructions in the caller's loop.
  const platform::Object* StoredBoxKey(std::uint32_t value) const noexcept {
    if (!_keys.direct) [[unlikely]]
      return StoredKeyElsewhere(value);
    const auto items = InnerList();
    return value < items.size() ? items[value].get() : nullptr;
  }
  // StoredKey for a set that holds its keys, a value that the log moves, or the null item's.
  const platform::Object* StoredKeyElsewhere(std::uint32_t value) const noexcept;
  // The entry of `slot`, of a set holding its keys.
  KeyEntry& EntryOf(std::size_t slot) const noexcept {
    return _keys.entries[_keyIndex.ValueAt(slot)];
  }
  // The position that the entry of `slot` remembers, exact in a set not holding its keys.
  std::int32_t RememberedAt(std::size_t slot) const noexcept {
    return _keys.owning ? EntryOf(slot).position
                        : static_cast<std::int32_t>(CurrentOf(_keyIndex.ValueAt(slot)));
  }
  // Enters `key` of tag `tag` at `slot`, where a lookup ended, for an item at `position`: in a
  // set not holding its keys, at the end of the list.
  std::size_t EnterKey(std::size_t slot, const platform::ObjectRef& key, std::uint32_t tag,
                       std::int32_t position);
  // Takes out the entry of `slot`, whose item at `position` goes with it, and gives back the key
  // that the set held (null when the list holds it).
  platform::ObjectRef EraseKey(std::size_t slot, std::size_t position) noexcept;
  // Takes out the entry of `slot` for an item that does not go with it (the key of an append
  // that failed), and gives back the key that the set held.
  platform::ObjectRef WithdrawKey(std::size_t slot) noexcept;
  // In a set not holding its keys: notes that the item of value `value`, at `position`, left
  // the list; and that it came back there after all, giving the value that leads to it again.
  void NoteRemoval(std::uint32_t value, std::size_t position) noexcept;
  std::uint32_t NoteReturn(std::uint32_t value, std::size_t position) noexcept;
  // Folds the log into the slots' values, each then its item's position.
  void FoldLog() noexcept;
  // Makes the set hold its keys itself, taken from the list at the positions the slots lead to.
  // Called before any change that the key index does not follow, and when a derived GetKey is
  // found. May raise an allocation error, changing nothing.
  void HoldKeys() const;
  // Lets go of every key and empties the index; a set of its own keys stops holding them.
  void ClearKeys() noexcept;
  // Takes out the key entered in `slot` (of tag `tag`), then the item through `removeItem`,
  // which is handed `intact` to set as ListEngine::RemoveItem sets it and gives whether an item
  // went: a removal of the list base with its hooks. Should it fail and leave the list as it
  // was, the key is entered again with the position `position`.
  template <class RemoveItem>
  void WithdrawThenRemove(std::size_t slot, std::uint32_t tag, std::int32_t position,
                          RemoveItem&& removeItem);
  // Removes `item`, the item at `position` whose key is the one entered in `slot` (of tag
  // `tag`): erased plainly where the change calls no one and `item` is a box keyed by itself,
  // otherwise through WithdrawThenRemove and the list base's RemoveAt.
  void RemoveKeyedAt(std::size_t slot, std::uint32_t tag, std::int32_t position,
                     const platform::ObjectRef& item);
  // Enters `key` again after a failed removal took it out, unless the key index holds it or an
  // equal key meanwhile; in a set not holding its keys, the item is back at `position`, and
  // `value` led to it before.
  void Reenter(const platform::ObjectRef& key, std::uint32_t tag, std::int32_t position,
               std::uint32_t value, std::uint64_t modifications) noexcept;

  void FillOnConstruction(const platform::IEnumerable& items) {
    OrderedSet::AddItems(items);
    // While the constructor runs the object is an OrderedSet whatever class is being made, so
    // the key source found meanwhile is forgotten: a derived class's GetKey is found on the
    // first use after construction.
    _keySource.store(KeySource::kUnknown, std::memory_order_relaxed);
  }

  // Mutable: a const lookup that finds a derived GetKey makes the set hold its keys, which
  // changes no answer.
  mutable detail::KeyIndex _keyIndex;
  mutable Keys _keys;
  // The list's version after the last change made by the set's own Add, Remove, RemoveAt or
  // clear while the list held only such changes. Any other change (through IList&, or by code
  // that a change calls) moves the version past it, until a clear empties list and index
  // together.
  std::uint64_t _ownVersion = 0;
  // Whether GetKey is this class's own, found from the dynamic type on first use.
  mutable std::atomic<KeySource> _keySource = KeySource::kUnknown;
};

static_assert(std::ranges::random_access_range<const OrderedSet>);

}  // namespace brackenmoor::common
