// IFormattable: objects that can render themselves under a format text.
#pragma once

#include <string>
#include <string_view>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// An object whose text form can be chosen by a format text, such as "X2" for a number.
class BRACKENMOOR_PLATFORM_API IFormattable {
 public:
  virtual ~IFormattable();
  /// The object's text under `format`; an empty `format` gives the general form. Raises
  /// FormatException for a format the object does not understand.
  virtual std::u16string ToString(std::u16string_view format) const = 0;
};

}  // namespace brackenmoor::platform
