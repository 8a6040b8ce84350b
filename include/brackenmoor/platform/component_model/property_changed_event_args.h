// PropertyChangedEventArgs: the record that a property-change notification hands to its
// subscribers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brackenmoor::platform {

/// Which property of an object changed: its name, or none when every property may have
/// changed. It cannot be changed once made.
class PropertyChangedEventArgs final {
 public:
  /// A record that every property may have changed.
  PropertyChangedEventArgs() = default;
  /// A record that the property `propertyName` changed.
  explicit PropertyChangedEventArgs(std::u16string_view propertyName)
      : _propertyName(std::u16string(propertyName)) {}

  /// The name of the property that changed; none when every property may have changed.
  const std::optional<std::u16string>& PropertyName() const noexcept { return _propertyName; }
  /// Whether the record concerns the property `name`: it names it, or it names none.
  bool Concerns(std::u16string_view name) const noexcept {
    return !_propertyName || *_propertyName == name;
  }

  /// Whether both records name the same property, or both name none.
  friend bool operator==(const PropertyChangedEventArgs&,
                         const PropertyChangedEventArgs&) = default;

 private:
  std::optional<std::u16string> _propertyName;
};

}  // namespace brackenmoor::platform
