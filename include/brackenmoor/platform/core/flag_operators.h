// IsFlagEnum and the operators of flag enumerations: an enumeration whose values are sets of
// flags opts in once and gets |, &, ^, ~, their compound forms and HasFlag.
//
//   enum class Access : std::int32_t { None = 0, Read = 1, Write = 2 };
//   template <> inline constexpr bool IsFlagEnum<Access> = true;   // in brackenmoor::platform
//   Access both = Access::Read | Access::Write;
//   both &= ~Access::Write;                                        // Access::Read
#pragma once

#include <type_traits>

namespace brackenmoor::platform {

/// Specialise as true for an enumeration whose values are sets of flags, to give it the
/// operators below. The operators are found through the enumeration's namespace as well as this
/// one, so an enumeration of another namespace names them with a using-declaration there.
template <class Enum>
inline constexpr bool IsFlagEnum = false;

/// An enumeration that has opted in with IsFlagEnum.
template <class Enum>
concept FlagEnum = std::is_enum_v<Enum> && IsFlagEnum<Enum>;

/// The union of two sets of flags.
template <FlagEnum Enum>
constexpr Enum operator|(Enum a, Enum b) noexcept {
  using U = std::underlying_type_t<Enum>;
  return static_cast<Enum>(static_cast<U>(a) | static_cast<U>(b));
}
/// The flags that two sets have in common.
template <FlagEnum Enum>
constexpr Enum operator&(Enum a, Enum b) noexcept {
  using U = std::underlying_type_t<Enum>;
  return static_cast<Enum>(static_cast<U>(a) & static_cast<U>(b));
}
/// The flags that are in one of two sets but not in both.
template <FlagEnum Enum>
constexpr Enum operator^(Enum a, Enum b) noexcept {
  using U = std::underlying_type_t<Enum>;
  return static_cast<Enum>(static_cast<U>(a) ^ static_cast<U>(b));
}
/// Every flag that is not in the set.
template <FlagEnum Enum>
constexpr Enum operator~(Enum a) noexcept {
  using U = std::underlying_type_t<Enum>;
  return static_cast<Enum>(static_cast<U>(~static_cast<U>(a)));
}
/// Adds the flags of `b` to `a`; gives `a`.
template <FlagEnum Enum>
constexpr Enum& operator|=(Enum& a, Enum b) noexcept {
  return a = a | b;
}
/// Keeps in `a` the flags that `b` has too; gives `a`.
template <FlagEnum Enum>
constexpr Enum& operator&=(Enum& a, Enum b) noexcept {
  return a = a & b;
}
/// Flips in `a` the flags of `b`; gives `a`.
template <FlagEnum Enum>
constexpr Enum& operator^=(Enum& a, Enum b) noexcept {
  return a = a ^ b;
}

/// Whether `flags` holds every flag of `flag`, and `flag` holds at least one.
template <FlagEnum Enum>
constexpr bool HasFlag(Enum flags, Enum flag) noexcept {
  return static_cast<std::underlying_type_t<Enum>>(flag) != 0 && (flags & flag) == flag;
}

}  // namespace brackenmoor::platform
