/*
 * Gives objects their default behaviour: equality and hash by identity, and the run-time type's
 * full name as text. A class that overrides Equals must override GetHashCode to match.
 */
#include "brackenmoor/platform/core/object.h"

#include <cstdint>
#include <ostream>
#include <typeinfo>

#include "brackenmoor/platform/core/formattable.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::platform {

Object::~Object() = default;
IFormattable::~IFormattable() = default;

std::ostream& detail::WriteObject(std::ostream& out, const Object* object) {
  if (object)
    out << ToUtf8(object->ToString());
  return out;
}

bool Object::Equals(const Object& other) const {
  return this == &other;
}

std::size_t Object::GetHashCode() const {
  // Addresses are aligned; mix the bits so that the low ones vary.
  auto bits = reinterpret_cast<std::uintptr_t>(this);
  bits ^= bits >> 17;
  bits *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(bits ^ (bits >> 29));
}

const Type& Object::GetType() const {
  // Inside a constructor or destructor this gives the class being built or destroyed, not the most
  // derived one.
  return Type::Of(typeid(*this));
}

std::u16string Object::ToString() const {
  return GetType().FullName();
}

}  // namespace brackenmoor::platform
