// KeyIndex: the ordered set's table from keys to remembered positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::common::detail {

/// A hash table from keys (objects, never null) to 32-bit positions: open addressing with
/// linear probing in one array of a prime number of slots, at most seven eighths of them used.
/// Each slot holds its key, the key's position and a 32-bit tag folded from the key's
/// GetHashCode; a key's first slot is its tag modulo the number of slots (by multiplication,
/// without a division). The prime spreads hashes that share low bits (multiples of powers of
/// two, aligned addresses) over the whole table, while the boxed integers, which hash to
/// themselves, keep neighbours in neighbouring slots, so that runs and regular strides of them
/// touch memory as the items do. The entries of a run of used slots stay ordered by their
/// first slots (an entry is entered before the first one that lies nearer its own first slot,
/// which moves on by one with the rest of the run): a probe ends at a free slot or at an entry
/// nearer its first slot than the key sought would be, and a removal shifts back the entries
/// behind it up to the next one that is in its first slot or a free slot, so that no slot is
/// ever marked deleted and no run is walked longer than its entries' displacement.
///
/// The table calls no code of anyone else: its user computes the tag (GetHashCode) before it
/// looks, and Find hands each key of the same tag but another identity to the user's `equal`,
/// which must raise an error rather than return if the table changed meanwhile. Growing moves
/// the entries by their stored tags, without asking the keys again. Keys that the table lets go
/// of are handed back to the user, after the table is whole again, so that their destructors
/// see a consistent table.
class KeyIndex {
 public:
  struct Slot {
    platform::ObjectRef key;  // null in a free slot
    std::int32_t position = 0;
    std::uint32_t tag = 0;
  };
  /// Where a probe ended: the slot of the key, or the free slot where it would be entered.
  struct Found {
    std::size_t slot;
    bool present;
  };
  static constexpr std::size_t kNone = ~std::size_t{0};

  KeyIndex() noexcept;
  ~KeyIndex();
  KeyIndex(const KeyIndex&) = delete;
  KeyIndex& operator=(const KeyIndex&) = delete;

  /// The tag of a key whose GetHashCode gave `hash`: its low half, with the high half mixed in
  /// by an odd multiplier (a hash below 2^32 is its own tag).
  static std::uint32_t TagOf(std::size_t hash) noexcept {
    const auto wide = static_cast<std::uint64_t>(hash);
    return static_cast<std::uint32_t>(wide) ^
           static_cast<std::uint32_t>((wide >> 32) * 0x9E3779B9u);
  }

  /// The number of keys entered.
  std::size_t Count() const noexcept { return _count; }
  /// Changes with every entry, removal, growth and clear (not with a change of a position).
  std::uint64_t Modifications() const noexcept { return _modifications; }

  /// Looks for the key `key` of tag `tag`: the stored object itself, or a key of the same tag
  /// for which `equal(stored)` is true (called in probe order; it must not return once the
  /// table has changed).
  template <class Equal>
  Found Find(const platform::Object* key, std::uint32_t tag, Equal&& equal) const {
    std::size_t i = HomeOf(tag);
    for (std::size_t steps = 0;; i = Next(i), ++steps) {
      const Slot& slot = _slots[i];
      const platform::Object* stored = slot.key.get();
      if (stored == key)
        return {i, true};
      if (stored == nullptr)
        return {i, false};
      if (slot.tag == tag) {
        if (equal(*stored))
          return {i, true};
      } else if (Distance(HomeOf(slot.tag), i) < steps) {
        return {i, false};  // an entry nearer its first slot: the key would lie before it
      }
    }
  }
  /// The slot that holds the object `key` of tag `tag` itself, trying `hint` first; kNone when
  /// no slot does. Compares addresses only.
  std::size_t Locate(const platform::Object* key, std::uint32_t tag,
                     std::size_t hint) const noexcept;

  const platform::ObjectRef& KeyAt(std::size_t slot) const noexcept { return _slots[slot].key; }
  std::int32_t& PositionAt(std::size_t slot) noexcept { return _slots[slot].position; }
  std::int32_t PositionAt(std::size_t slot) const noexcept { return _slots[slot].position; }

  /// The slot where an absent key of tag `tag` is entered, as Find would end for it; compares
  /// no keys.
  std::size_t InsertionSlot(std::uint32_t tag) const noexcept;
  /// Enters `key` (absent, of tag `tag`) with `position` at the slot `slot` where Find ended,
  /// growing the table first when it is full (an allocation failure leaves it unchanged); gives
  /// the slot used.
  std::size_t Enter(std::size_t slot, const platform::ObjectRef& key, std::uint32_t tag,
                    std::int32_t position);
  /// Removes the entry in `slot` and gives back its key.
  platform::ObjectRef Erase(std::size_t slot) noexcept {
    platform::ObjectRef key = std::move(_slots[slot].key);
    // Backward shift: the entries behind the hole move back by one, up to a free slot or an
    // entry in its first slot, which keeps the run ordered. Mostly there is none to move.
    const std::size_t next = Next(slot);
    if (_slots[next].key && HomeOf(_slots[next].tag) != next)
      ShiftBack(slot, next);
    --_count;
    ++_modifications;
    return key;
  }
  /// Removes every entry; `release` is then handed each key to take (leaving it null), the table
  /// already empty.
  template <class Release>
  void Clear(Release&& release) noexcept {
    Slot* const storage = _slots;
    const std::size_t capacity = _capacity;
    Detach();
    if (capacity == 0)
      return;
    for (std::size_t i = 0; i < capacity; ++i) {
      if (storage[i].key)
        release(storage[i].key);
    }
    Reuse(storage, capacity);
  }

 private:
  // tag mod the number of slots: the fractional part of tag / slots, kept in 64 bits by the
  // multiplication with _reciprocal (2^64 / slots, rounded up), times the number of slots.
  std::size_t HomeOf(std::uint32_t tag) const noexcept {
    const std::uint64_t fraction = _reciprocal * tag;
    return static_cast<std::size_t>((static_cast<Wide>(fraction) * _slotCount) >> 64);
  }
  std::size_t Next(std::size_t slot) const noexcept {
    return slot + 1 == _slotCount ? 0 : slot + 1;
  }
  // The number of steps from `from` to `to` in probe order.
  std::size_t Distance(std::size_t from, std::size_t to) const noexcept {
    return to >= from ? to - from : to + _slotCount - from;
  }
  // Moves the entries from `next` (the slot after the free `hole`) back by one, up to a free
  // slot or an entry in its first slot.
  BRACKENMOOR_COMMON_API void ShiftBack(std::size_t hole, std::size_t next) noexcept;
  // Moves the entries from `slot` up to the next free slot on by one, leaving `slot` free.
  void MakeRoom(std::size_t slot) noexcept;
  void Grow();
  // Leaves the table empty, without touching the slots it had.
  void Detach() noexcept;
  // Takes back the emptied `storage` of a cleared table, unless the table has been given others
  // meanwhile.
  void Reuse(Slot* storage, std::size_t capacity) noexcept;
  void Adopt(Slot* storage, std::size_t capacity) noexcept;

  __extension__ typedef unsigned __int128 Wide;

  Slot* _slots;                   // one shared free slot until the first entry
  std::size_t _capacity = 0;      // the number of slots owned: 0, or a prime
  std::uint64_t _slotCount = 1;   // the number of slots, the shared one included
  std::uint64_t _reciprocal = 0;  // 2^64 / _slotCount, rounded up (0 for the shared slot)
  std::size_t _count = 0;         // the keys entered
  std::size_t _growAt = 0;        // the count at which the next entry grows the table
  std::uint64_t _modifications = 0;
};

}  // namespace brackenmoor::common::detail
