// PropertyDescriptorCollection: the property descriptors of a component, in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "brackenmoor/platform/component_model/property_descriptor.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform {

/// An ordered list of property descriptors. It is an IEnumerable whose items are the
/// descriptors (as ObjectRef); an enumerator raises InvalidOperationException from MoveNext
/// once the collection was changed after it was made. A read-only collection (the ones that
/// TypeDescriptor makes) refuses changes with NotSupportedException. Range-for walks the
/// descriptors as `const PropertyDescriptor&`.
class BRACKENMOOR_PLATFORM_API PropertyDescriptorCollection final : public Object,
                                                                    public IEnumerable {
 public:
  /// A collection of `descriptors` (none may be null: ArgumentNullException), read-only when
  /// `readOnly`.
  explicit PropertyDescriptorCollection(
      std::vector<std::shared_ptr<PropertyDescriptor>> descriptors, bool readOnly = false);
  /// A collection of `descriptors`.
  PropertyDescriptorCollection(
      std::initializer_list<std::shared_ptr<PropertyDescriptor>> descriptors);
  ~PropertyDescriptorCollection() override;

  /// The number of descriptors.
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(_items.size()); }
  /// The descriptor at `index`. Raises ArgumentOutOfRangeException outside 0 to Count() - 1.
  const PropertyDescriptor& operator[](std::int32_t index) const;
  /// The descriptor at `index` as an item (see operator[]).
  const ObjectRef& Item(std::int32_t index) const;
  /// The first descriptor named `name` (by plain equality of the names, or ignoring the case
  /// of ASCII letters when `ignoreCase`); null when there is none.
  std::shared_ptr<PropertyDescriptor> Find(std::u16string_view name, bool ignoreCase = false) const;
  /// Whether the collection refuses changes.
  bool IsReadOnly() const noexcept { return _readOnly; }

  /// Adds `descriptor` at the end. Raises NotSupportedException when read-only and
  /// ArgumentNullException for null.
  void Add(std::shared_ptr<PropertyDescriptor> descriptor);
  /// Inserts `descriptor` at `index` (0 to Count()). Raises as Add does, and
  /// ArgumentOutOfRangeException for a bad index.
  void Insert(std::int32_t index, std::shared_ptr<PropertyDescriptor> descriptor);
  /// Removes `descriptor` (by identity) if the collection holds it. Raises
  /// NotSupportedException when read-only.
  void Remove(const PropertyDescriptor* descriptor);
  /// Removes every descriptor. Raises NotSupportedException when read-only.
  void Clear();

  /// A new enumerator positioned before the first descriptor; it must not outlive the
  /// collection.
  std::unique_ptr<IEnumerator> GetEnumerator() const override;

  /// Iterates the descriptors as `const PropertyDescriptor&`; invalidated by changes.
  class const_iterator {
   public:
    /// The member types of a standard forward iterator.
    /// @{
    using value_type = PropertyDescriptor;
    using reference = const PropertyDescriptor&;
    using difference_type = std::ptrdiff_t;
    /// @}
    /// An iterator of no collection; only assignment and comparison are valid on it.
    const_iterator() = default;
    /// The descriptor.
    /// @{
    reference operator*() const { return static_cast<const PropertyDescriptor&>(**_position); }
    const PropertyDescriptor* operator->() const { return &**this; }
    /// @}
    /// Steps to the next descriptor.
    /// @{
    const_iterator& operator++() {
      ++_position;
      return *this;
    }
    const_iterator operator++(int) {
      auto copy = *this;
      ++_position;
      return copy;
    }
    /// @}
    /// Iterators compare by position.
    bool operator==(const const_iterator&) const = default;

   private:
    friend class PropertyDescriptorCollection;
    explicit const_iterator(std::vector<ObjectRef>::const_iterator position)
        : _position(position) {}
    std::vector<ObjectRef>::const_iterator _position;
  };
  /// The first descriptor and the end of the descriptors, for range-for and the algorithms.
  /// @{
  const_iterator begin() const noexcept { return const_iterator(_items.begin()); }
  const_iterator end() const noexcept { return const_iterator(_items.end()); }
  /// @}
  /// The number of descriptors, as Count() gives it.
  std::size_t size() const noexcept { return _items.size(); }

 private:
  friend class PropertyDescriptorCollectionEnumerator;
  void CheckWritable() const;

  std::vector<ObjectRef> _items;  // each a PropertyDescriptor
  std::uint64_t _version = 0;
  bool _readOnly;
};

}  // namespace brackenmoor::platform
