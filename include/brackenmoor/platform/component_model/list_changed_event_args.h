// ListChangedEventArgs: the record that a list-change notification hands to its subscribers.
#pragma once

#include <cstdint>

#include "brackenmoor/platform/component_model/list_changed_type.h"

namespace brackenmoor::platform {

/// What changed in a list: the kind of change and the position concerned. It carries no item,
/// and it cannot be changed once made.
class ListChangedEventArgs final {
 public:
  /// A record of a change of kind `listChangedType` at `newIndex`.
  constexpr ListChangedEventArgs(platform::ListChangedType listChangedType,
                                 std::int32_t newIndex) noexcept
      : _listChangedType(listChangedType), _newIndex(newIndex) {}

  /// The kind of change.
  constexpr platform::ListChangedType ListChangedType() const noexcept { return _listChangedType; }
  /// The position concerned: that of the new, removed or replaced item; 0 for a reset.
  constexpr std::int32_t NewIndex() const noexcept { return _newIndex; }

  /// Whether both records report the same kind at the same position.
  friend constexpr bool operator==(const ListChangedEventArgs&,
                                   const ListChangedEventArgs&) noexcept = default;

 private:
  platform::ListChangedType _listChangedType;
  std::int32_t _newIndex;
};

}  // namespace brackenmoor::platform
