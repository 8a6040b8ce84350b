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
  std::uninitialized_value_construct_n(slots, capacity);  // a free slot's construction cannot fail
  return slots;
}

void DeleteSlots(KeyIndex::Slot* slots, std::size_t capacity) noexcept {
  std::destroy_n(slots, capacity);
  ::operator delete(slots, AlignmentOf(capacity * sizeof(KeyIndex::Slot)));
}

}  // namespace

KeyIndex::KeyIndex() noexcept : _slots(SharedFreeSlot()) {}

KeyIndex::~KeyIndex() {
  if (_capacity != 0)
    DeleteSlots(_slots, _capacity);
}

std::size_t KeyIndex::Locate(const platform::Object* key, std::uint32_t tag,
                             std::size_t hint) const noexcept {
  if (hint < _capacity && _slots[hint].key.get() == key)
    return hint;
  std::size_t i = HomeOf(tag);
  for (std::size_t steps = 0;; i = Next(i), ++steps) {
    const Slot& slot = _slots[i];
    if (slot.key.get() == key)
      return i;
    if (!slot.key || Distance(HomeOf(slot.tag), i) < steps)
      return kNone;
  }
}

std::size_t KeyIndex::InsertionSlot(std::uint32_t tag) const noexcept {
  std::size_t i = HomeOf(tag);
  for (std::size_t steps = 0; _slots[i].key && Distance(HomeOf(_slots[i].tag), i) >= steps;
       i = Next(i), ++steps) {
  }
  return i;
}

void KeyIndex::MakeRoom(std::size_t slot) noexcept {
  std::size_t free = slot;
  while (_slots[free].key)
    free = Next(free);
  for (std::size_t i = free; i != slot;) {
    const std::size_t before = i == 0 ? _slotCount - 1 : i - 1;
    _slots[i] = std::move(_slots[before]);
    i = before;
  }
}

std::size_t KeyIndex::Enter(std::size_t slot, const platform::ObjectRef& key, std::uint32_t tag,
                            std::int32_t position) {
  if (_count >= _growAt) {
    Grow();
    slot = InsertionSlot(tag);
  }
  MakeRoom(slot);
  Slot& entry = _slots[slot];
  entry.key = key;
  entry.position = position;
  entry.tag = tag;
  ++_count;
  ++_modifications;
  return slot;
}

void KeyIndex::ShiftBack(std::size_t hole, std::size_t next) noexcept {
  for (std::size_t i = next; _slots[i].key && HomeOf(_slots[i].tag) != i; hole = i, i = Next(i))
    _slots[hole] = std::move(_slots[i]);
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
    if (old[i].key) {
      const std::size_t slot = InsertionSlot(old[i].tag);
      MakeRoom(slot);
      _slots[slot] = std::move(old[i]);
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

void KeyIndex::Detach() noexcept {
  _slots = SharedFreeSlot();
  _capacity = 0;
  _slotCount = 1;
  _reciprocal = 0;
  _count = 0;
  _growAt = 0;
  ++_modifications;
}

void KeyIndex::Reuse(Slot* storage, std::size_t capacity) noexcept {
  if (_capacity == 0) {
    Adopt(storage, capacity);
  } else {
    DeleteSlots(storage, capacity);
  }
}

}  // namespace brackenmoor::common::detail
