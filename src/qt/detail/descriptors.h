// Descriptors: the property descriptors that a model reads its cells through, kept alive through
// every read.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "brackenmoor/platform/component_model/property_descriptor.h"

namespace brackenmoor::qt::detail {

/// The descriptors of a model's cells (a table's columns), each held. A read of a cell calls a
/// descriptor, which is someone else's code: it may replace the list's items, whose reset reads
/// the descriptors again, or end the model, while it still runs. Rather than hold the descriptor
/// for each read (two atomic operations), a read opens a ReadScope, and the outermost scope keeps
/// whatever descriptors the collection lets go of meanwhile (Replace, the collection's end) until
/// it ends; a read inside it (a getter that reads the model) adds nothing.
///
///   const Descriptors::ReadScope scope(descriptors);
///   const PropertyDescriptor* property = descriptors.At(column);   // valid until scope ends
class Descriptors final {
 public:
  using List = std::vector<std::shared_ptr<const platform::PropertyDescriptor>>;

  /// Keeps the descriptors let go of while it lives, when it is the outermost over `owner`.
  class ReadScope final {
   public:
    explicit ReadScope(const Descriptors& owner)
        : _owner(owner._reading == nullptr ? &owner : nullptr) {
      if (_owner != nullptr)
        owner._reading = this;
    }
    ~ReadScope() {
      if (_owner != nullptr && !_ownerGone)
        _owner->_reading = nullptr;
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

   private:
    friend class Descriptors;
    const Descriptors* _owner;  // null for a scope inside another
    bool _ownerGone = false;
    std::vector<List> _kept;
  };

  Descriptors() = default;
  /// Lets go of the descriptors, into the read under way if any.
  ~Descriptors() { Release(std::move(_list), true); }
  Descriptors(const Descriptors&) = delete;
  Descriptors& operator=(const Descriptors&) = delete;

  /// The descriptors, in order.
  const List& All() const noexcept { return _list; }
  /// The number of descriptors.
  int Count() const noexcept { return static_cast<int>(_list.size()); }
  /// The descriptor at `index`; null outside the collection.
  const platform::PropertyDescriptor* At(int index) const noexcept {
    return index >= 0 && static_cast<std::size_t>(index) < _list.size()
               ? _list[static_cast<std::size_t>(index)].get()
               : nullptr;
  }
  /// Replaces the descriptors with `list`; those let go of stay alive until the read under way,
  /// if any, ends.
  void Replace(List list) {
    List old = std::move(_list);
    _list = std::move(list);
    Release(std::move(old), false);
  }

 private:
  void Release(List list, bool ownerGone) {
    if (_reading == nullptr)
      return;  // `list` goes here
    _reading->_kept.push_back(std::move(list));
    _reading->_ownerGone = _reading->_ownerGone || ownerGone;
  }

  List _list;
  mutable ReadScope* _reading = nullptr;  // the outermost read under way, or null
};

}  // namespace brackenmoor::qt::detail
