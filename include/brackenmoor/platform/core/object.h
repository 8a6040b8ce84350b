// Object, the root of every item, and ObjectRef, a reference to an item that may be null.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

class Type;

/// The root of every item. Equality and hashing are identity unless a derived class overrides
/// them; the runtime type is always the object's exact C++ type.
class BRACKENMOOR_PLATFORM_API Object {
 public:
  virtual ~Object();

  /// Whether `other` equals this object. By default only the object itself does.
  virtual bool Equals(const Object& other) const;
  /// A hash consistent with Equals. By default derived from the object's address.
  virtual std::size_t GetHashCode() const;
  /// The exact runtime type of this object, found from its typeid, so it cannot be misreported.
  const Type& GetType() const;
  /// A text for people to read. By default the full name of the runtime type.
  virtual std::u16string ToString() const;

 protected:
  Object() = default;
  /// A derived class copies as its own members say; an object has no state of its own.
  /// @{
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
  /// @}
};

/// A reference to an item; null is an empty pointer.
using ObjectRef = std::shared_ptr<Object>;

/// Null-aware equality of items: null equals only null; otherwise the same object, or
/// `a`'s own Equals applied to `b`.
inline bool Equals(const Object* a, const Object* b) {
  return a == b || (a != nullptr && b != nullptr && a->Equals(*b));
}
/// Null-aware equality of items (see Equals(const Object*, const Object*)).
inline bool Equals(const ObjectRef& a, const ObjectRef& b) {
  return Equals(a.get(), b.get());
}

/// Null-aware hash of an item: 0 for null, the object's own GetHashCode otherwise.
inline std::size_t GetHashCode(const Object* value) {
  return value == nullptr ? 0 : value->GetHashCode();
}
/// Null-aware hash of an item.
inline std::size_t GetHashCode(const ObjectRef& value) {
  return GetHashCode(value.get());
}

/// Hash functor for unordered containers of items, using the items' own hash.
struct ObjectRefHash {
  /// The hash code of `value`, 0 for null.
  std::size_t operator()(const ObjectRef& value) const { return GetHashCode(value); }
};

/// Equality functor for unordered containers of items, using the items' own equality.
struct ObjectRefEqual {
  /// Whether `a` and `b` are equal items (two nulls are).
  bool operator()(const ObjectRef& a, const ObjectRef& b) const { return Equals(a, b); }
};

/// The text of an item for people to read: "" for null, its ToString otherwise.
inline std::u16string ToString(const ObjectRef& value) {
  return value ? value->ToString() : std::u16string();
}

namespace detail {
// Writes the ToString of `object` as UTF-8; nothing for null.
BRACKENMOOR_PLATFORM_API std::ostream& WriteObject(std::ostream& out, const Object* object);
}  // namespace detail

/// Writes the ToString of an item as UTF-8 (lone surrogates as U+FFFD); null writes nothing.
/// Takes an ObjectRef and a std::shared_ptr to any class derived from Object, in place of the
/// standard library's form, which writes the address.
template <class T>
requires std::derived_from<T, Object> std::ostream& operator<<(std::ostream& out,
                                                               const std::shared_ptr<T>& object) {
  return detail::WriteObject(out, object.get());
}

}  // namespace brackenmoor::platform
