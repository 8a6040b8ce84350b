// The characters of the invariant number notation that formatting and parsing share.
#pragma once

namespace brackenmoor::platform::detail {

/// The currency symbol that "C" writes and AllowCurrencySymbol reads.
constexpr char16_t kCurrencySymbol = u'\u00A4';

}  // namespace brackenmoor::platform::detail
