// CollectionBase: an ordered list of items that calls overridable hooks around every change.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#include <vector>

#include "brackenmoor/platform/collections/list.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform {

/// The base of hooked lists: positions from 0, duplicates and null items allowed. Every change,
/// whether made through List(), Clear(), RemoveAt() or the list contract, runs the hooks:
///
///   add/insert   OnValidate, OnInsert, the insertion, OnInsertComplete
///   remove       OnValidate, OnRemove, the removal, OnRemoveComplete
///   replace      OnValidate, OnSet, the replacement, OnSetComplete
///   clear        OnClear, the removal of every item, OnClearComplete
///
/// A completion hook runs once, after the list shows the change and before the call returns.
/// When it raises an error the change is undone (an added item taken out, a removed item put
/// back at its position, a replaced item restored; a clear is not undone) and the error goes on
/// unchanged. An error from any other hook leaves the list unchanged. Removing an item that the
/// list does not hold does nothing: it runs OnValidate only and changes and notifies nothing.
/// The contract's members are reachable through IList whatever members a derived class adds.
/// Those that would let a caller change the list behind a derived class's own operations, or
/// that only serve the contract (SetItem, Insert, the Add that gives a position, CopyTo,
/// IsReadOnly, IsFixedSize), are reachable only through `IList&`: `list.Insert(0, x)` does not
/// compile, `static_cast<IList&>(list).Insert(0, x)` does.
///
/// Beside the contract, every hooked list is a read-only random-access range of its items:
///
///   for (const ObjectRef& item : list) ...
///   std::vector<ObjectRef> copy(list.begin(), list.end());
///   std::ranges::count_if(list, [](const ObjectRef& item) { return !item; });
///
/// An iterator remembers the collection's version; dereferencing or moving it after the
/// collection changed raises InvalidOperationException, as the enumerator's MoveNext does.
/// Comparing iterators and taking their distance do not look at the collection. An iterator
/// must not outlive its collection.
class BRACKENMOOR_PLATFORM_API CollectionBase : public Object, public virtual IList {
 public:
  class const_iterator;
  using iterator = const_iterator;
  using value_type = ObjectRef;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = const ObjectRef&;
  using const_reference = const ObjectRef&;

  ~CollectionBase() override;
  CollectionBase(const CollectionBase&) = delete;
  CollectionBase& operator=(const CollectionBase&) = delete;

  /// The number of items.
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(_items.size()); }
  /// Removes every item: OnClear, the removal, then OnClearComplete.
  void Clear();
  /// Removes the item at `index` through the hooks. Raises ArgumentOutOfRangeException for a
  /// position outside the list.
  void RemoveAt(std::int32_t index);
  /// An enumerator over the items in order. Its MoveNext raises InvalidOperationException once
  /// the collection has changed.
  std::unique_ptr<IEnumerator> GetEnumerator() const final;

  /// An iterator at the first item. Costs nothing; never raises.
  const_iterator begin() const noexcept;
  /// An iterator past the last item. Costs nothing; never raises.
  const_iterator end() const noexcept;
  /// The number of items, as Count().
  std::size_t size() const noexcept { return _items.size(); }
  /// Whether there are no items.
  bool empty() const noexcept { return _items.empty(); }
  /// The item at `index`, read without hooks. Raises ArgumentOutOfRangeException for a
  /// position outside the list.
  const ObjectRef& operator[](std::size_t index) const {
    if (index >= _items.size()) [[unlikely]]
      CheckIndex(-1);  // raises the out-of-range error; -1 because `index` may not fit
    return _items[index];
  }

  /// A read-only random-access iterator over the items; see the class comment for when it
  /// raises InvalidOperationException.
  class const_iterator {
   public:
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = ObjectRef;
    using difference_type = std::ptrdiff_t;
    using reference = const ObjectRef&;
    using pointer = const ObjectRef*;

    /// An iterator of no collection; only assignment and comparison are valid on it.
    const_iterator() noexcept = default;

    /// The item. Raises InvalidOperationException after a change of the collection and
    /// ArgumentOutOfRangeException past the last item.
    reference operator*() const {
      CheckVersion();
      if (static_cast<std::size_t>(_position) >= _size) [[unlikely]]
        _owner->CheckIndex(-1);  // raises the out-of-range error
      return _items[_position];
    }
    pointer operator->() const { return &**this; }
    /// The item `n` places on.
    reference operator[](difference_type n) const { return *(*this + n); }

    const_iterator& operator++() {
      CheckVersion();
      ++_position;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    const_iterator& operator--() {
      CheckVersion();
      --_position;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator before = *this;
      --*this;
      return before;
    }
    const_iterator& operator+=(difference_type n) {
      CheckVersion();
      _position += n;
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) noexcept {
      return a._position - b._position;
    }

    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
      return a._position == b._position;
    }
    friend std::strong_ordering operator<=>(const const_iterator& a,
                                            const const_iterator& b) noexcept {
      return a._position <=> b._position;
    }

   private:
    friend class CollectionBase;

    // While the version stays the same, so do the items' storage and number, which the
    // iterator therefore keeps beside the version.
    const_iterator(const CollectionBase* owner, difference_type position) noexcept
        : _owner(owner),
          _items(owner->_items.data()),
          _size(owner->_items.size()),
          _position(position),
          _version(owner->_version) {}

    void CheckVersion() const {
      if (_version != _owner->_version) [[unlikely]]
        detail::ThrowCollectionModified();
    }

    const CollectionBase* _owner = nullptr;
    const ObjectRef* _items = nullptr;
    std::size_t _size = 0;
    difference_type _position = 0;
    std::uint64_t _version = 0;
  };

 protected:
  /// An empty list.
  CollectionBase();

  /// The list itself, seen through the list contract; every change through it runs the hooks.
  IList& List() noexcept { return *this; }
  /// The list itself, read only.
  const IList& List() const noexcept { return *this; }
  /// The items, read without hooks or copies.
  std::span<const ObjectRef> InnerList() const noexcept { return _items; }

  /// Called before every change with the item concerned. By default refuses a null item with
  /// ArgumentNullException.
  virtual void OnValidate(const ObjectRef& value);
  /// Called before `value` is inserted at `index`.
  virtual void OnInsert(std::int32_t index, const ObjectRef& value);
  /// Called after `value` was inserted at `index`.
  virtual void OnInsertComplete(std::int32_t index, const ObjectRef& value);
  /// Called before the item `value` at `index` is removed.
  virtual void OnRemove(std::int32_t index, const ObjectRef& value);
  /// Called after the item `value` was removed from `index`.
  virtual void OnRemoveComplete(std::int32_t index, const ObjectRef& value);
  /// Called before the item at `index` is replaced.
  virtual void OnSet(std::int32_t index, const ObjectRef& oldValue, const ObjectRef& newValue);
  /// Called after the item at `index` was replaced.
  virtual void OnSetComplete(std::int32_t index, const ObjectRef& oldValue,
                             const ObjectRef& newValue);
  /// Called before every item is removed.
  virtual void OnClear();
  /// Called after every item was removed.
  virtual void OnClearComplete();

 private:
  class Enumerator;

  // The contract's members that stay off the class's own surface (see the class comment).
  using ICollection::CopyTo;
  using IList::Add;
  using IList::Insert;
  using IList::IsFixedSize;
  using IList::IsReadOnly;
  using IList::SetItem;

  std::int32_t CollectionCount() const final { return Count(); }
  void CollectionCopyTo(std::span<ObjectRef> array, std::int32_t index) const final;
  ObjectRef ListItem(std::int32_t index) const final;
  void ListSetItem(std::int32_t index, ObjectRef value) final;
  std::int32_t ListAdd(ObjectRef value) final;
  bool ListContains(const ObjectRef& value) const final { return ListIndexOf(value) >= 0; }
  void ListClear() final { Clear(); }
  std::int32_t ListIndexOf(const ObjectRef& value) const final;
  void ListInsert(std::int32_t index, ObjectRef value) final;
  void ListRemove(const ObjectRef& value) final;
  void ListRemoveAt(std::int32_t index) final { RemoveAt(index); }
  bool ListIsReadOnly() const final { return false; }
  bool ListIsFixedSize() const final { return false; }

  void InsertItem(std::int32_t index, ObjectRef value);
  void RemoveItem(std::int32_t index);
  void CheckIndex(std::int32_t index) const;

  std::vector<ObjectRef> _items;
  // Changes on every change of _items; enumerators and iterators compare it, and iterators
  // rely on it to know that _items has not moved or changed size.
  std::uint64_t _version = 0;
};

inline CollectionBase::const_iterator CollectionBase::begin() const noexcept {
  return const_iterator(this, 0);
}

inline CollectionBase::const_iterator CollectionBase::end() const noexcept {
  return const_iterator(this, static_cast<difference_type>(_items.size()));
}

static_assert(std::ranges::random_access_range<const CollectionBase>);
static_assert(std::ranges::sized_range<const CollectionBase>);

}  // namespace brackenmoor::platform
