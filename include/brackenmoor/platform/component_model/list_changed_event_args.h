// ListChangedEventArgs: the record that a list-change notification hands to its subscribers.
#pragma once

#include <cstdint>

#include "brackenmoor/platform/component_model/list_changed_type.h"

namespace brackenmoor::platform {

class PropertyDescriptor;

/// What changed in a list: the kind of change and the position concerned, and for a change
/// inside an item, the property concerned when it is known. It carries no item, and it cannot
/// be changed once made.
class ListChangedEventArgs final {
 public:
  /// A record of a change of kind `listChangedType` at `newIndex`.
  constexpr ListChangedEventArgs(platform::ListChangedType listChangedType,
                                 std::int32_t newIndex) noexcept
      : _listChangedType(listChangedType), _newIndex(newIndex) {}
  /// A record of a change of kind `listChangedType` at `newIndex` that concerns the property
  /// `propertyDescriptor` of the item there (null: none in particular). The list that
  /// delivers it keeps the descriptor alive during the delivery.
  constexpr ListChangedEventArgs(platform::ListChangedType listChangedType, std::int32_t newIndex,
                                 const platform::PropertyDescriptor* propertyDescriptor) noexcept
      : _listChangedType(listChangedType),
        _newIndex(newIndex),
        _propertyDescriptor(propertyDescriptor) {}

  /// The kind of change.
  constexpr platform::ListChangedType ListChangedType() const noexcept { return _listChangedType; }
  /// The position concerned: that of the new, removed or replaced item; 0 for a reset.
  constexpr std::int32_t NewIndex() const noexcept { return _newIndex; }
  /// The property of the item that changed, for an ItemChanged inside an item; otherwise null.
  constexpr const platform::PropertyDescriptor* PropertyDescriptor() const noexcept {
    return _propertyDescriptor;
  }

  /// Whether both records report the same kind at the same position, for the same property.
  friend constexpr bool operator==(const ListChangedEventArgs&,
                                   const ListChangedEventArgs&) noexcept = default;

 private:
  platform::ListChangedType _listChangedType;
  std::int32_t _newIndex;
  const platform::PropertyDescriptor* _propertyDescriptor = nullptr;
};

}  // namespace brackenmoor::platform
