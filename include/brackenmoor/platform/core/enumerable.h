// IEnumerable / IEnumerator: the sequences that batch operations walk, with adapters for spans,
// initializer lists and any other range of items.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>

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

// What the enumerators that hold a copy of their current item share: that item, and Current's
// errors before the first MoveNext and after the last. A MoveNext ends with Advance(next item)
// or with End() when there is none.
class CopyingEnumerator : public IEnumerator {
 public:
  const ObjectRef& Current() const override {
    if (_state == State::kBefore)
      ThrowEnumerationNotStarted();
    if (_state == State::kEnded)
      ThrowEnumerationEnded();
    return _current;
  }

 protected:
  bool Started() const noexcept { return _state != State::kBefore; }
  bool Ended() const noexcept { return _state == State::kEnded; }
  bool Advance(ObjectRef item) noexcept {
    _current = std::move(item);
    _state = State::kOn;
    return true;
  }
  bool End() noexcept {
    _current.reset();
    _state = State::kEnded;
    return false;
  }

 private:
  enum class State { kBefore, kOn, kEnded };
  ObjectRef _current;
  State _state = State::kBefore;
};
}  // namespace detail

/// A C++ range of items that is not itself an IEnumerable: any input range whose elements
/// convert to ObjectRef (a std::vector<ObjectRef>, a view, a range of std::shared_ptr to a class
/// derived from Object). An IEnumerable, also one that is a range as the collections are, is
/// left out, so that operations taking both forms walk it through its own enumerator.
template <class R>
concept ItemRange = std::ranges::input_range<R> &&
    std::convertible_to<std::ranges::range_reference_t<R>, ObjectRef> &&
    !std::derived_from<std::remove_cvref_t<R>, IEnumerable>;

/// A range whose elements `Project` makes items of: any input range, not an IEnumerable, whose
/// elements, passed through `Project`, convert to ObjectRef. With std::identity, an ItemRange.
template <class R, class Project>
concept ProjectedItemRange = std::ranges::input_range<R> &&
    std::convertible_to<std::invoke_result_t<const Project&, std::ranges::range_reference_t<R>>,
                        ObjectRef> && !std::derived_from<std::remove_cvref_t<R>, IEnumerable>;

/// A sequence over a range of items held elsewhere, walked through the range's own iterators:
///
///   std::vector<ObjectRef> items = ...;
///   list.AddItems(RangeEnumerable(items));
///
/// Each MoveNext but the first advances the range's iterator, then compares it with the end;
/// Current is the element passed through `project` (a copy of it, by default), so it stays valid
/// whatever the range does meanwhile, and an element is projected only when the walk reaches
/// it. The range must outlive this object and its enumerators; a single-pass range can be
/// walked once.
template <class R, class Project = std::identity>
requires ProjectedItemRange<R, Project>
class RangeEnumerable final : public IEnumerable {
 public:
  /// Views `range`, making each element an item with `project`.
  explicit RangeEnumerable(R& range, Project project = {}) noexcept
      : _range(range), _project(std::move(project)) {}

  std::unique_ptr<IEnumerator> GetEnumerator() const override {
    return std::make_unique<Enumerator>(_range, _project);
  }

 private:
  class Enumerator final : public detail::CopyingEnumerator {
   public:
    Enumerator(R& range, const Project& project)
        : _next(std::ranges::begin(range)), _end(std::ranges::end(range)), _project(project) {}

    bool MoveNext() override {
      if (Ended())
        return false;
      if (Started())
        ++_next;
      if (_next == _end)
        return End();
      return Advance(std::invoke(_project, *_next));
    }

   private:
    std::ranges::iterator_t<R> _next;
    std::ranges::sentinel_t<R> _end;
    [[no_unique_address]] Project _project;  // a copy: the enumerator may outlive this object
  };

  R& _range;
  [[no_unique_address]] Project _project;
};

/// A RangeEnumerable over a range named by an lvalue refers to it: `RangeEnumerable(items)`.
template <class R>
RangeEnumerable(R&) -> RangeEnumerable<R>;
/// The same with a projection: `RangeEnumerable(values, [](int v) { return Box(v); })`.
template <class R, class Project>
RangeEnumerable(R&, Project) -> RangeEnumerable<R, Project>;

}  // namespace brackenmoor::platform
