// The list contract: ICollection and IList. Their public members forward to private virtual
// members, so a class can declare members of the same names (an Add that returns nothing, say)
// while the contract stays reachable, unchanged, through the interface.
#pragma once

#include <cstdint>
#include <span>

#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform {

/// A sized sequence of items that can be copied out.
class BRACKENMOOR_PLATFORM_API ICollection : public virtual IEnumerable {
 public:
  ~ICollection() override;

  /// The number of items.
  std::int32_t Count() const { return CollectionCount(); }
  /// Copies every item, in order, into `array` from position `index` on. Raises
  /// ArgumentOutOfRangeException for a negative `index` and ArgumentException when the items
  /// do not fit.
  void CopyTo(std::span<ObjectRef> array, std::int32_t index) const {
    CollectionCopyTo(array, index);
  }

 private:
  virtual std::int32_t CollectionCount() const = 0;
  virtual void CollectionCopyTo(std::span<ObjectRef> array, std::int32_t index) const = 0;
};

/// An ordered list of items reachable by position (from 0).
class BRACKENMOOR_PLATFORM_API IList : public virtual ICollection {
 public:
  ~IList() override;

  /// The item at `index`. Raises ArgumentOutOfRangeException for a position outside the list.
  ObjectRef Item(std::int32_t index) const { return ListItem(index); }
  /// Replaces the item at `index`. Raises ArgumentOutOfRangeException for a bad position.
  void SetItem(std::int32_t index, ObjectRef value) { ListSetItem(index, std::move(value)); }
  /// Appends `value` and gives its position.
  std::int32_t Add(ObjectRef value) { return ListAdd(std::move(value)); }
  /// Whether an item equal to `value` is held.
  bool Contains(const ObjectRef& value) const { return ListContains(value); }
  /// Removes every item.
  void Clear() { ListClear(); }
  /// The position of the first item equal to `value`, or -1.
  std::int32_t IndexOf(const ObjectRef& value) const { return ListIndexOf(value); }
  /// Inserts `value` at `index` (0 to Count). Raises ArgumentOutOfRangeException otherwise.
  void Insert(std::int32_t index, ObjectRef value) { ListInsert(index, std::move(value)); }
  /// Removes the first item equal to `value`.
  void Remove(const ObjectRef& value) { ListRemove(value); }
  /// Removes the item at `index`. Raises ArgumentOutOfRangeException for a bad position.
  void RemoveAt(std::int32_t index) { ListRemoveAt(index); }
  /// Whether the list refuses every change.
  bool IsReadOnly() const { return ListIsReadOnly(); }
  /// Whether the list refuses changes of its size.
  bool IsFixedSize() const { return ListIsFixedSize(); }

 private:
  virtual ObjectRef ListItem(std::int32_t index) const = 0;
  virtual void ListSetItem(std::int32_t index, ObjectRef value) = 0;
  virtual std::int32_t ListAdd(ObjectRef value) = 0;
  virtual bool ListContains(const ObjectRef& value) const = 0;
  virtual void ListClear() = 0;
  virtual std::int32_t ListIndexOf(const ObjectRef& value) const = 0;
  virtual void ListInsert(std::int32_t index, ObjectRef value) = 0;
  virtual void ListRemove(const ObjectRef& value) = 0;
  virtual void ListRemoveAt(std::int32_t index) = 0;
  virtual bool ListIsReadOnly() const = 0;
  virtual bool ListIsFixedSize() const = 0;
};

}  // namespace brackenmoor::platform
