// BindingFlags: which members a reflection listing selects, with the platform's values.
#pragma once

#include <cstdint>
#include <string>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/flag_operators.h"

namespace brackenmoor::platform {

/// The flags that select members in a listing such as Type::GetProperties. A listing needs at
/// least one of Instance and Static and at least one of Public and NonPublic.
enum class BindingFlags : std::int32_t {
  Default = 0,
  IgnoreCase = 0x1,
  DeclaredOnly = 0x2,       ///< Only the members that the type itself declares.
  Instance = 0x4,           ///< Instance members.
  Static = 0x8,             ///< Static members.
  Public = 0x10,            ///< Public members.
  NonPublic = 0x20,         ///< Members that are not public.
  FlattenHierarchy = 0x40,  ///< Also the static members of base types.
  InvokeMethod = 0x100,
  CreateInstance = 0x200,
  GetField = 0x400,
  SetField = 0x800,
  GetProperty = 0x1000,
  SetProperty = 0x2000,
};

/// BindingFlags is a set of flags: |, &, ^, ~, their compound forms and HasFlag.
template <>
inline constexpr bool IsFlagEnum<BindingFlags> = true;

/// The names of the flags in `flags`, in the order of their values, joined by ", ", as in
/// "Instance, Public, GetProperty"; "Default" for none; the decimal value when `flags` holds
/// bits that name no flag.
BRACKENMOOR_PLATFORM_API std::u16string ToString(BindingFlags flags);

}  // namespace brackenmoor::platform
