// KeyIndex: the ordered set's table from key hashes to 32-bit values that lead to the keys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "brackenmoor/common/export.h"

namespace brackenmoor::common::detail {

/// A hash table of 32-bit values under 32-bit tags (each a key's GetHashCode folded to 32 bits):
/// open addressing with linear probing in one array of a prime number of 8-byte slots, at most
/// seven eighths of them used. The table holds no keys: its user keeps them (the ordered set
/// reads a key from its list at the position that the value gives, or from an entry that the
/// value numbers) and answers for each value of the same tag whether its key is the one sought.
/// A key's first slot is its tag modulo the number of slots (by multiplication, without a
/// division). The prime spreads hashes that share low bits (multiples of powers of two, aligned
/// addresses) over the whole table, while the boxed integers, which hash to themselves, keep
/// neighbours in neighbouring slots, so that runs and regular strides of them touch memory as
/// the items do. The entries of a run of used slots stay ordered by their first slots (an entry
/// is entered before the first one that lies nearer its own first slot, which moves on by one
/// with the rest of the run): a probe ends at a free slot or at an entry nearer its first slot
/// than the key sought would be, and a removal shifts back the entries behind it up to the next
/// one that is in its first slot or a free slot, so that no slot is ever marked deleted and no
/// run is walked longer than its entries' displacement.
///
/// The table calls no code of anyone else, and `match` may: Find hands it each value of the
/// same tag in probe order, and it must raise an error rather than return if the table changed
/// meanwhile. Growing moves the entries by their stored tags, without asking the keys again.
class KeyIndex {
 public:
  /// A slot: a free one has the value kFree (and the tag 0).
  struct Slot {
    std::uint32_t value = kFree;
    std::uint32_t tag = 0;
  };
  /// Where a probe ended: the slot of the key, or the free slot where it would be entered.
  struct Found {
    std::size_t slot;
    bool present;
  };
  static constexpr std::size_t kNone = ~std::size_t{0};
  static constexpr std::uint32_t kFree = ~std::uint32_t{0};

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

  /// The number of values entered.
  std::size_t Count() const noexcept { return _count; }
  /// The number of slots (0 before the first entry).
  std::size_t Capacity() const noexcept { return _capacity; }
  /// Changes with every entry, removal, growth and clear (not with a change of a value).
  std::uint64_t Modifications() const noexcept { return _modifications; }

  /// Looks for the key of tag `tag`: `match(value)` is asked, in probe order, for the value of
  /// each entry of that tag, and the first for which it is true is the key's (it must not
  /// return once the table has changed).
  template <class Match>
  [[gnu::always_inline]] Found Find(std::uint32_t tag, Match&& match) const {
    std::size_t i = HomeOf(tag);
    for (std::size_t steps = 0;; i = Next(i), ++steps) {
      const Slot slot = _slots[i];
      if (slot.tag == tag) {
        // A free slot has the tag 0, which is also a key's: the value tells them apart (so
        // that the tag alone decides the common case, and no hash is moved off its first slot
        // to keep 0 for free slots, which would displace a whole run of consecutive integers).
        if (slot.value == kFree) [[unlikely]]
          return {i, false};
        if (match(slot.value))
          return {i, true};
      } else if (slot.value == kFree || Distance(HomeOf(slot.tag), i) < steps) {
        return {i, false};  // a free slot, or an entry nearer its first slot
      }
    }
  }
  /// The slot of the entry of tag `tag` and value `value`, trying `hint` first; kNone when no
  /// slot holds it.
  std::size_t Locate(std::uint32_t tag, std::uint32_t value, std::size_t hint) const noexcept;

  /// The value entered in `slot`.
  std::uint32_t ValueAt(std::size_t slot) const noexcept { return _slots[slot].value; }
  /// Replaces the value entered in `slot` (not kFree).
  void SetValueAt(std::size_t slot, std::uint32_t value) noexcept { _slots[slot].value = value; }
  /// Hands `change` each entered value by reference, to replace it (not by kFree).
  template <class Change>
  void ChangeValues(Change&& change) noexcept {
    if (_count == 0)
      return;
    for (std::size_t i = 0; i < _capacity; ++i) {
      if (_slots[i].value != kFree)
        change(_slots[i].value);
    }
  }

  /// The slot where an absent key of tag `tag` is entered, as Find would end for it; compares
  /// no keys.
  std::size_t InsertionSlot(std::uint32_t tag) const noexcept;
  /// Enters `value` (not kFree) under `tag`, for an absent key, at the slot `slot` where Find
  /// ended, growing the table first when it is full (an allocation failure leaves it
  /// unchanged); gives the slot used.
  std::size_t Enter(std::size_t slot, std::uint32_t tag, std::uint32_t value);
  /// Removes the entry in `slot` and gives back its value.
  std::uint32_t Erase(std::size_t slot) noexcept {
    const std::uint32_t value = _slots[slot].value;
    _slots[slot] = Slot{};
    // Backward shift: the entries behind the hole move back by one, up to a free slot or an
    // entry in its first slot, which keeps the run ordered. Mostly there is none to move.
    const std::size_t next = Next(slot);
    if (_slots[next].value != kFree && HomeOf(_slots[next].tag) != next)
      ShiftBack(slot, next);
    --_count;
    ++_modifications;
    return value;
  }
  /// Removes every entry, keeping the slots for the entries to come.
  BRACKENMOOR_COMMON_API void Clear() noexcept;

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
  void Adopt(Slot* storage, std::size_t capacity) noexcept;

  __extension__ typedef unsigned __int128 Wide;

  Slot* _slots;                   // one shared free slot until the first entry
  std::size_t _capacity = 0;      // the number of slots owned: 0, or a prime
  std::uint64_t _slotCount = 1;   // the number of slots, the shared one included
  std::uint64_t _reciprocal = 0;  // 2^64 / _slotCount, rounded up (0 for the shared slot)
  std::size_t _count = 0;         // the values entered
  std::size_t _growAt = 0;        // the count at which the next entry grows the table
  std::uint64_t _modifications = 0;
};

}  // namespace brackenmoor::common::detail
