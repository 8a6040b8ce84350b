#include "brackenmoor/common/detail/key_index.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

namespace brackenmoor::common::detail {

namespace {

// The slot of every empty table: free, and never written, since an entry first grows the table.
KeyIndex::Slot* SharedFreeSlot() noexcept {
  static KeyIndex::Slot slot;
  return &slot;
}

// The numbers of slots: primes, each about twice the one before, the last below 2^32.
constexpr std::uint32_t kPrimes[] = {
    11u,        23u,        53u,        97u,         193u,        389u,       769u,      1543u,
    3079u,      6151u,      12289u,     24593u,      49157u,      98317u,     196613u,   393241u,
    786433u,    1572869u,   3145739u,   6291469u,    12582917u,   25165843u,  50331653u, 100663319u,
    201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u};

// Tables of this size and more are aligned to the kernel's huge pages and asked to be backed by
// them: a growth writes the whole new table at once, and takes one page fault per 2 MiB rather
// than per 4 KiB.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::align_val_t AlignmentOf(std::size_t bytes) noexcept {
  return std::align_val_t{bytes >= kHugePage ? kHugePage : alignof(KeyIndex::Slot)};
}

// `capacity` free slots.
KeyIndex::Slot* NewSlots(std::size_t capacity) {
  const std::size_t bytes = capacity * sizeof(KeyIndex::Slot);
  void* const storage = ::operator new(bytes, AlignmentOf(bytes));
  if (bytes >= kHugePage)
    madvise(storage, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);  // only a hint
  auto* const slots = static_cast<KeyIndex::Slot*>(storage);
  std::uninitialized_fill_n(slots, capacity, KeyIndex::Slot{});
  return slots;
}

void DeleteSlots(KeyIndex::Slot* slots, std::size_t capacity) noexcept {
  ::operator delete(slots, AlignmentOf(capacity * sizeof(KeyIndex::Slot)));
}

}  // namespace

KeyIndex::KeyIndex() noexcept : _slots(SharedFreeSlot()) {}

KeyIndex::~KeyIndex() {
  if (_capacity != 0)
    DeleteSlots(_slots, _capacity);
}

std::size_t KeyIndex::Locate(std::uint32_t tag, std::uint32_t value,
                             std::size_t hint) const noexcept {
  if (hint < _capacity && _slots[hint].value == value && _slots[hint].tag == tag)
    return hint;
  std::size_t i = HomeOf(tag);
  for (std::size_t steps = 0;; i = Next(i), ++steps) {
    const Slot& slot = _slots[i];
    if (slot.tag == tag && slot.value == value)
      return i;
    if (slot.value == kFree || Distance(HomeOf(slot.tag), i) < steps)
      return kNone;
  }
}

std::size_t KeyIndex::InsertionSlot(std::uint32_t tag) const noexcept {
  std::size_t i = HomeOf(tag);
  for (std::size_t steps = 0;
       _slots[i].value != kFree && Distance(HomeOf(_slots[i].tag), i) >= steps;
       i = Next(i), ++steps) {
  }
  return i;
}

void KeyIndex::MakeRoom(std::size_t slot) noexcept {
  std::size_t free = slot;
  while (_slots[free].value != kFree)
    free = Next(free);
  for (std::size_t i = free; i != slot;) {
    const std::size_t before = i == 0 ? _slotCount - 1 : i - 1;
    _slots[i] = _slots[before];
    i = before;
  }
}

std::size_t KeyIndex::Enter(std::size_t slot, std::uint32_t tag, std::uint32_t value) {
  if (_count >= _growAt) {
    Grow();
    slot = InsertionSlot(tag);
  }
  MakeRoom(slot);
  _slots[slot] = Slot{value, tag};
  ++_count;
  ++_modifications;
  return slot;
}

void KeyIndex::ShiftBack(std::size_t hole, std::size_t next) noexcept {
  for (std::size_t i = next; _slots[i].value != kFree && HomeOf(_slots[i].tag) != i;
       hole = i, i = Next(i)) {
    _slots[hole] = _slots[i];
    _slots[i] = Slot{};
  }
}

void KeyIndex::Grow() {
  const auto* const prime = std::upper_bound(std::begin(kPrimes), std::end(kPrimes), _capacity);
  if (prime == std::end(kPrimes))
    throw std::length_error("The key index cannot grow beyond 2^32 slots.");
  const std::size_t capacity = *prime;
  Slot* const storage = NewSlots(capacity);  // the only step that may fail
  Slot* const old = _slots;
  const std::size_t oldCapacity = _capacity;
  const std::size_t count = _count;
  Adopt(storage, capacity);
  _count = count;
  for (std::size_t i = 0; i < oldCapacity; ++i) {
    if (old[i].value != kFree) {
      const std::size_t slot = InsertionSlot(old[i].tag);
      MakeRoom(slot);
      _slots[slot] = old[i];
    }
  }
  if (oldCapacity != 0)
    DeleteSlots(old, oldCapacity);
  ++_modifications;
}

void KeyIndex::Adopt(Slot* storage, std::size_t capacity) noexcept {
  _slots = storage;
  _capacity = capacity;
  _slotCount = capacity;
  _reciprocal = ~std::uint64_t{0} / capacity + 1;
  _count = 0;
  _growAt = capacity - capacity / 8;
}

void KeyIndex::Clear() noexcept {
  std::fill_n(_slots, _capacity, Slot{});
  _count = 0;
  ++_modifications;
}

}  // namespace brackenmoor::common::detail
