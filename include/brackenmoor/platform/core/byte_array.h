// Byte arrays.
#pragma once

#include <cstdint>
#include <vector>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// A byte array. Inputs that must not be null take std::span<const std::uint8_t>; where a byte
/// array may be null, const ByteArray*.
using ByteArray = std::vector<std::uint8_t>;

}  // namespace brackenmoor::platform
