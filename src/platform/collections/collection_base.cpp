#include "brackenmoor/platform/collections/collection_base.h"

#include <algorithm>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::platform {
namespace {

const TypeRegistration kICollection{RegisterType<ICollection>()};
const TypeRegistration kIList{RegisterType<IList>()};
const TypeRegistration kCollectionBase{RegisterType<CollectionBase>().Base<Object>()};

[[noreturn]] void ThrowIndexOutOfRange() {
  throw ArgumentOutOfRangeException(
      u"index",
      u"Index was out of range. Must be non-negative and less than the size of the "
      u"collection.");
}

}  // namespace

class CollectionBase::Enumerator final : public IEnumerator {
 public:
  explicit Enumerator(const CollectionBase& owner) noexcept
      : _owner(owner), _version(owner._version) {}

  bool MoveNext() override {
    if (_version != _owner._version)
      detail::ThrowCollectionModified();
    if (_next < _owner._items.size()) {
      _current = _owner._items[_next++];
      _state = State::kOn;
      return true;
    }
    _current.reset();
    _state = State::kEnded;
    return false;
  }

  const ObjectRef& Current() const override {
    if (_state == State::kBefore)
      detail::ThrowEnumerationNotStarted();
    if (_state == State::kEnded)
      detail::ThrowEnumerationEnded();
    return _current;
  }

 private:
  enum class State { kBefore, kOn, kEnded };

  const CollectionBase& _owner;
  std::uint64_t _version;
  std::size_t _next = 0;
  ObjectRef _current;  // a copy, so that it stays valid whatever happens to the list
  State _state = State::kBefore;
};

ICollection::~ICollection() = default;
IList::~IList() = default;

CollectionBase::CollectionBase() = default;
CollectionBase::~CollectionBase() = default;

void CollectionBase::OnValidate(const ObjectRef& value) {
  if (!value)
    throw ArgumentNullException(u"value");
}
void CollectionBase::OnInsert(std::int32_t, const ObjectRef&) {}
void CollectionBase::OnInsertComplete(std::int32_t, const ObjectRef&) {}
void CollectionBase::OnRemove(std::int32_t, const ObjectRef&) {}
void CollectionBase::OnRemoveComplete(std::int32_t, const ObjectRef&) {}
void CollectionBase::OnSet(std::int32_t, const ObjectRef&, const ObjectRef&) {}
void CollectionBase::OnSetComplete(std::int32_t, const ObjectRef&, const ObjectRef&) {}
void CollectionBase::OnClear() {}
void CollectionBase::OnClearComplete() {}

void CollectionBase::CheckIndex(std::int32_t index) const {
  if (index < 0 || index >= Count())
    ThrowIndexOutOfRange();
}

void CollectionBase::Clear() {
  OnClear();
  _items.clear();
  ++_version;
  OnClearComplete();
}

void CollectionBase::RemoveAt(std::int32_t index) {
  CheckIndex(index);
  OnValidate(_items[static_cast<std::size_t>(index)]);
  RemoveItem(index);
}

std::unique_ptr<IEnumerator> CollectionBase::GetEnumerator() const {
  return std::make_unique<Enumerator>(*this);
}

void CollectionBase::CollectionCopyTo(std::span<ObjectRef> array, std::int32_t index) const {
  if (index < 0) {
    throw ArgumentOutOfRangeException(u"index", u"Non-negative number required.");
  }
  if (static_cast<std::size_t>(index) > array.size() ||
      array.size() - static_cast<std::size_t>(index) < _items.size()) {
    throw ArgumentException(
        u"Destination array is not long enough to copy all the items in the collection.", u"array");
  }
  std::copy(_items.begin(), _items.end(), array.begin() + index);
}

ObjectRef CollectionBase::ListItem(std::int32_t index) const {
  CheckIndex(index);
  return _items[static_cast<std::size_t>(index)];
}

void CollectionBase::ListSetItem(std::int32_t index, ObjectRef value) {
  CheckIndex(index);
  OnValidate(value);
  const auto position = static_cast<std::size_t>(index);
  ObjectRef oldValue = _items[position];
  OnSet(index, oldValue, value);
  if (position >= _items.size())
    detail::ThrowCollectionModified();
  _items[position] = value;
  ++_version;
  try {
    OnSetComplete(index, oldValue, value);
  } catch (...) {
    // Restore the old item unless a hook has already moved things around it.
    if (position < _items.size() && _items[position] == value) {
      _items[position] = std::move(oldValue);
      ++_version;
    }
    throw;
  }
}

std::int32_t CollectionBase::ListAdd(ObjectRef value) {
  const std::int32_t index = Count();
  InsertItem(index, std::move(value));
  return index;
}

std::int32_t CollectionBase::ListIndexOf(const ObjectRef& value) const {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    if (platform::Equals(value, _items[i]))
      return static_cast<std::int32_t>(i);
  }
  return -1;
}

void CollectionBase::ListInsert(std::int32_t index, ObjectRef value) {
  if (index < 0 || index > Count())
    ThrowIndexOutOfRange();
  InsertItem(index, std::move(value));
}

void CollectionBase::ListRemove(const ObjectRef& value) {
  OnValidate(value);
  const std::int32_t index = ListIndexOf(value);
  if (index >= 0)
    RemoveItem(index);
}

void CollectionBase::InsertItem(std::int32_t index, ObjectRef value) {
  OnValidate(value);
  OnInsert(index, value);
  const auto position = static_cast<std::size_t>(index);
  if (position > _items.size())
    detail::ThrowCollectionModified();
  _items.insert(_items.begin() + index, value);
  ++_version;
  try {
    OnInsertComplete(index, value);
  } catch (...) {
    if (position < _items.size() && _items[position] == value) {
      _items.erase(_items.begin() + index);
      ++_version;
    }
    throw;
  }
}

void CollectionBase::RemoveItem(std::int32_t index) {
  const auto position = static_cast<std::size_t>(index);
  ObjectRef value = _items[position];
  OnRemove(index, value);
  if (position >= _items.size())
    detail::ThrowCollectionModified();
  _items.erase(_items.begin() + index);
  ++_version;
  try {
    OnRemoveComplete(index, value);
  } catch (...) {
    _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(std::min(position, _items.size())),
                  std::move(value));
    ++_version;
    throw;
  }
}

}  // namespace brackenmoor::platform
