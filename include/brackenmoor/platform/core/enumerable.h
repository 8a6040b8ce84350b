// IEnumerable / IEnumerator: the sequences that batch operations walk, with adapters for spans
// and initializer lists of items.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform {

/// A cursor over a sequence of items. It starts before the first item; its destructor is its
/// clean-up and runs on every path, errors included.
class BRACKENMOOR_PLATFORM_API IEnumerator {
 public:
  virtual ~IEnumerator();
  /// Advances to the next item; false when the sequence has ended.
  virtual bool MoveNext() = 0;
  /// The current item, valid until the next MoveNext. Raises InvalidOperationException before
  /// the first MoveNext and after the end.
  virtual const ObjectRef& Current() const = 0;
};

/// A sequence of items that can be walked any number of times.
class BRACKENMOOR_PLATFORM_API IEnumerable {
 public:
  virtual ~IEnumerable();
  /// A new enumerator positioned before the first item.
  virtual std::unique_ptr<IEnumerator> GetEnumerator() const = 0;
};

/// A sequence over items held elsewhere: a span, a vector, or an initializer list that lives
/// for the full expression, as in `list.AddItems(SpanEnumerable({a, b}))`.
class BRACKENMOOR_PLATFORM_API SpanEnumerable final : public IEnumerable {
 public:
  /// Views `items`; they must outlive this object and its enumerators.
  explicit SpanEnumerable(std::span<const ObjectRef> items) noexcept : _items(items) {}
  /// Views the items of an initializer list.
  SpanEnumerable(std::initializer_list<ObjectRef> items) noexcept
      : _items(items.begin(), items.size()) {}

  std::unique_ptr<IEnumerator> GetEnumerator() const override;

 private:
  std::span<const ObjectRef> _items;
};

namespace detail {
[[noreturn]] BRACKENMOOR_PLATFORM_API void ThrowEnumerationNotStarted();
[[noreturn]] BRACKENMOOR_PLATFORM_API void ThrowEnumerationEnded();
[[noreturn]] BRACKENMOOR_PLATFORM_API void ThrowCollectionModified();
}  // namespace detail

}  // namespace brackenmoor::platform
