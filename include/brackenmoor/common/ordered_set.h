// OrderedSet: a change-notifying collection that keeps its items in the order in which they were
// added and holds each item at most once.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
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
/// Beside the list the set keeps a key index: a hash table from each key to the position its
/// item had when it was added (open addressing in one array; see detail::KeyIndex).
/// Membership and duplicate checks are one lookup; IndexOf tries the remembered position first
/// and searches the list only when it has gone stale, storing what it finds. Removal does not
/// renumber the positions of later items. While the list holds only the set's own changes (no
/// change through `IList&` since the last clear), a boxed item is held once and only ever moves
/// towards the front: a stale position of one is repaired by looking for the stored item itself,
/// by address, among the positions up to the remembered one, without a call of Equals.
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
  void Add(const platform::ObjectRef& value) {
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
  std::int32_t IndexOf(const platform::ObjectRef& value) {
    if (KeyedByOwnBox(value)) {
      const std::uint32_t tag = TagOfBox(*value);
      const auto found = FindBox(value, tag);
      if (!found.present)
        return -1;
      // The stored item itself at its remembered position needs no call of Equals.
      const std::int32_t remembered = _keyIndex.PositionAt(found.slot);
      const auto items = InnerList();
      if (remembered >= 0 && static_cast<std::size_t>(remembered) < items.size() &&
          items[static_cast<std::size_t>(remembered)] == value) {
        return remembered;
      }
      return PositionOf(value, tag, found.slot);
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
      const auto remembered = static_cast<std::size_t>(_keyIndex.PositionAt(found.slot));
      const auto items = InnerList();
      if (remembered < items.size()) {
        // The stored key is the item it was entered with, which FindBox found equal to `value`.
        const platform::Object* const item = items[remembered].get();
        if (item == value.get() || item == _keyIndex.KeyAt(found.slot).get() ||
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
  bool Contains(const platform::ObjectRef& value) const {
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
  enum class KeySource : std::uint8_t { kUnknown, kOwn, kDerived };

  // The key that this class's own GetKey gives, without copying the reference.
  static const platform::ObjectRef& OwnKey(const platform::ObjectRef& item) {
    return item ? item : NullKey();
  }

  const platform::ObjectRef& KeyOf(const platform::ObjectRef& item,
                                   platform::ObjectRef& holder) const;
  // The key `key`'s lookup in the key index, `tag` being its tag. A boxed key's Equals is the
  // platform's own and is called directly; any other goes through KeysEqual.
  detail::KeyIndex::Found Find(const platform::ObjectRef& key, std::uint32_t tag) const {
    return _keyIndex.Find(key.get(), tag, [&](const platform::Object& stored) {
      return platform::IsBoxed(*key) ? key->Equals(stored) : KeysEqual(key, stored);
    });
  }
  // Find for a box `box` (KeyedByOwnBox), whose Equals is called directly.
  detail::KeyIndex::Found FindBox(const platform::ObjectRef& box, std::uint32_t tag) const {
    return _keyIndex.Find(box.get(), tag,
                          [&](const platform::Object& stored) { return box->Equals(stored); });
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
  // The position of `value`, whose key (of tag `tag`) was found in `slot`: the remembered one
  // when it still holds an item equal to `value`, otherwise the result of a search, which is
  // remembered (-1 included).
  std::int32_t PositionOf(const platform::ObjectRef& value, std::uint32_t tag, std::size_t slot);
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
    platform::ObjectRef key = _keyIndex.Erase(slot);
    detail::ListEngine::RemovePlainlyAt(*this, position);
    NoteOwnChange(before);
    detail::ListEngine::Release(*this, key);
  }
  // Takes out the key entered in `slot` (of tag `tag`), then the item through `removeItem`,
  // which is handed `intact` to set as ListEngine::RemoveItem sets it and gives whether an item
  // went: a removal of the list base with its hooks. Should it fail and leave the list as it
  // was, the key is entered again with the position `position`.
  template <class RemoveItem>
  void WithdrawThenRemove(std::size_t slot, std::uint32_t tag, std::int32_t position,
                          RemoveItem&& removeItem);
  // Enters `key` again after a failed removal took it out, unless the key index holds it or an
  // equal key meanwhile.
  void Reenter(const platform::ObjectRef& key, std::uint32_t tag, std::int32_t position,
               std::uint64_t modifications) noexcept;
  // Empties the key index, letting go of its keys as the list lets go of its items.
  void ClearKeys() noexcept;

  void FillOnConstruction(const platform::IEnumerable& items) {
    OrderedSet::AddItems(items);
    // While the constructor runs the object is an OrderedSet whatever class is being made, so
    // the key source found meanwhile is forgotten: a derived class's GetKey is found on the
    // first use after construction.
    _keySource.store(KeySource::kUnknown, std::memory_order_relaxed);
  }

  detail::KeyIndex _keyIndex;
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
