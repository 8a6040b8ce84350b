// Heap bytes per item of the ordered set and its peers, from the allocator's own count of the
// bytes in use (mallinfo2(): uordblks, the chunks in use with their headers and rounding, and
// hblkhd, the large blocks mapped on their own):
// the set's own structure (list and key index) apart from the boxes it holds, the boxes
// themselves, a std::vector of references with a std::unordered_map index, and
// tsl::ordered_set of references and of plain integers. Each figure is the growth of the count
// while one structure is filled with the same boxed integers, which exist before it starts.
#include <tsl/ordered_set.h>

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/core/box.h"

namespace {

using brackenmoor::common::OrderedSet;
using brackenmoor::platform::Box;
using brackenmoor::platform::ObjectRef;
using brackenmoor::platform::ObjectRefEqual;
using brackenmoor::platform::ObjectRefHash;

std::size_t InUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// An allocator without state (as std::allocator, so that the shared_ptr's count block holds
// none) that remembers the size of what it was last asked for: how much one make_shared of a box
// asks for, its object and the shared count together.
std::size_t lastAsked = 0;

template <class T>
struct Recording {
  using value_type = T;
  Recording() = default;
  template <class U>
  Recording(const Recording<U>&) {}  // NOLINT(google-explicit-constructor): rebinding
  T* allocate(std::size_t n) {
    lastAsked = n * sizeof(T);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
  friend bool operator==(const Recording&, const Recording&) = default;
};

// Where a box's heap bytes go: the object, what one make_shared asks for, and the chunk the
// allocator gives for such a request (its usable size and its 8-byte header).
void PrintBoxParts() {
  using Box32 = brackenmoor::platform::Boxed<std::int32_t>;
  { [[maybe_unused]] const auto box = std::allocate_shared<Box32>(Recording<Box32>(), 1); }
  const std::size_t asked = lastAsked;
  void* chunk = std::malloc(asked);
  const std::size_t usable = malloc_usable_size(chunk);
  std::free(chunk);
  std::printf(
      "a boxed 32-bit integer: the object %zu bytes (a vtable pointer for Object and one "
      "for IFormattable, the value), one make_shared asks for %zu (with the shared "
      "count), malloc's chunk for it %zu (usable %zu + 8 header)\n",
      sizeof(Box32), asked, usable + 8, usable);
}

// The bytes in use that making `make()` adds, per item, while the result lives.
template <class Make>
double PerItem(std::size_t count, Make make) {
  const std::size_t before = InUse();
  [[maybe_unused]] const auto held = make();
  const std::size_t after = InUse();
  return static_cast<double>(after - before) / static_cast<double>(count);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> counts = {1000, 100000, 1000000};
  if (argc > 1) {
    counts.clear();
    for (int i = 1; i < argc; ++i)
      counts.push_back(std::strtoull(argv[i], nullptr, 10));
  }
  std::printf("%-44s", "heap bytes per item");
  for (const std::size_t count : counts)
    std::printf(" %10zu", count);
  std::printf("\n");
  struct Row {
    const char* name;
    std::vector<double> figures;
  };
  std::vector<Row> rows = {{"boxed 32-bit integer (Box)", {}},
                           {"OrderedSet (list + key index)", {}},
                           {"  its list alone: std::vector<ObjectRef>", {}},
                           {"std::vector<ObjectRef> + std::unordered_map", {}},
                           {"tsl::ordered_set<ObjectRef>", {}},
                           {"tsl::ordered_set<std::int32_t>", {}}};
  for (const std::size_t count : counts) {
    std::vector<ObjectRef> items;
    items.reserve(count);
    rows[0].figures.push_back(PerItem(count, [&] {
      for (std::size_t i = 0; i < count; ++i)
        items.push_back(Box(static_cast<std::int32_t>(i)));
      return 0;
    }));
    rows[1].figures.push_back(PerItem(count, [&] {
      auto set = std::make_unique<OrderedSet>();
      for (const ObjectRef& item : items)
        set->Add(item);
      return set;
    }));
    rows[2].figures.push_back(PerItem(count, [&] {
      std::vector<ObjectRef> list;  // grown as the set's list grows, by push_back
      for (const ObjectRef& item : items)
        list.push_back(item);
      return list;
    }));
    rows[3].figures.push_back(PerItem(count, [&] {
      struct Peer {
        std::vector<ObjectRef> list;
        std::unordered_map<ObjectRef, std::int32_t, ObjectRefHash, ObjectRefEqual> index;
      };
      auto peer = std::make_unique<Peer>();
      for (const ObjectRef& item : items) {
        if (peer->index.try_emplace(item, static_cast<std::int32_t>(peer->list.size())).second)
          peer->list.push_back(item);
      }
      return peer;
    }));
    rows[4].figures.push_back(PerItem(count, [&] {
      auto set = std::make_unique<tsl::ordered_set<ObjectRef, ObjectRefHash, ObjectRefEqual>>();
      for (const ObjectRef& item : items)
        set->insert(item);
      return set;
    }));
    rows[5].figures.push_back(PerItem(count, [&] {
      auto set = std::make_unique<tsl::ordered_set<std::int32_t>>();
      for (std::size_t i = 0; i < count; ++i)
        set->insert(static_cast<std::int32_t>(i));
      return set;
    }));
  }
  for (const Row& row : rows) {
    std::printf("%-44s", row.name);
    for (const double figure : row.figures)
      std::printf(" %10.1f", figure);
    std::printf("\n");
  }
  PrintBoxParts();
  return 0;
}
