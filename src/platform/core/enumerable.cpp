/*
 * Walks a span of object references through SpanEnumerator, which keeps a view and not a copy, so
 * the referenced storage must outlive the enumerator, and which needs a successful MoveNext before
 * Current may be read.
 */
#include "brackenmoor/platform/core/enumerable.h"

#include "brackenmoor/platform/core/exceptions.h"

namespace brackenmoor::platform {

IEnumerator::~IEnumerator() = default;
IEnumerable::~IEnumerable() = default;

namespace detail {

void ThrowEnumerationNotStarted() {
  throw InvalidOperationException(u"Enumeration has not started. Call MoveNext.");
}

void ThrowEnumerationEnded() {
  throw InvalidOperationException(u"Enumeration already finished.");
}

void ThrowCollectionModified() {
  throw InvalidOperationException(
      u"Collection was modified; enumeration operation may not execute.");
}

}  // namespace detail

namespace {

class SpanEnumerator final : public IEnumerator {
 public:
  explicit SpanEnumerator(std::span<const ObjectRef> items) noexcept : _items(items) {}

  bool MoveNext() override {
    if (_next >= _items.size()) {
      // One past the size marks the end, which Current tells apart from the last item: with 3
      // items, _next is 3 on the last one and 4 once finished. Further calls stay there.
      _next = _items.size() + 1;
      return false;
    }
    ++_next;
    return true;
  }

  const ObjectRef& Current() const override {
    if (_next == 0)
      detail::ThrowEnumerationNotStarted();
    if (_next > _items.size())
      detail::ThrowEnumerationEnded();
    return _items[_next - 1];
  }

 private:
  std::span<const ObjectRef> _items;
  std::size_t _next = 0;  // one past the current item; 0 before the start
};

}  // namespace

std::unique_ptr<IEnumerator> SpanEnumerable::GetEnumerator() const {
  return std::make_unique<SpanEnumerator>(_items);
}

}  // namespace brackenmoor::platform
