#include "brackenmoor/platform/core/box.h"

#include <cmath>
#include <functional>
#include <typeinfo>

#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/core/value_sink.h"

namespace brackenmoor::platform {
template <BoxedValueOrEnum T>
bool Boxed<T>::Equals(const Object& other) const {
  // The class is final, so the exact type decides; a comparison of types costs less than a
  // dynamic_cast.
  return typeid(other) == typeid(Boxed) && SameValue(static_cast<const Boxed&>(other));
}

template <BoxedValueOrEnum T>
std::size_t Boxed<T>::GetHashCode() const {
  return HashValue();
}

template <BoxedValueOrEnum T>
std::u16string Boxed<T>::ToString() const {
  if constexpr (std::is_same_v<T, bool>) {
    return _value ? u"True" : u"False";
  } else if constexpr (std::is_same_v<T, char16_t>) {
    return std::u16string(1, _value);
  } else if constexpr (std::is_same_v<T, std::u16string>) {
    return _value;
  } else {
    // The general form, as the number formatting writes it for an empty format.
    return detail::FormattableNumber<T>::ToString(std::u16string_view{});
  }
}

template class Boxed<bool>;
template class Boxed<char16_t>;
template class Boxed<std::int8_t>;
template class Boxed<std::uint8_t>;
template class Boxed<std::int16_t>;
template class Boxed<std::uint16_t>;
template class Boxed<std::int32_t>;
template class Boxed<std::uint32_t>;
template class Boxed<std::int64_t>;
template class Boxed<std::uint64_t>;
template class Boxed<double>;
template class Boxed<std::u16string>;

namespace {

// Gives `sink` the value of `item` when it is a Boxed<T>; false otherwise.
template <class T>
bool TakeBoxed(const Object& item, ValueSink& sink) {
  if (typeid(item) != typeid(Boxed<T>))
    return false;
  const T& value = static_cast<const Boxed<T>&>(item).Value();
  if constexpr (std::is_same_v<T, std::u16string>) {
    sink.Value(std::u16string_view(value));
  } else {
    sink.Value(value);
  }
  return true;
}

}  // namespace

void ValueSink::Take(const ObjectRef& item) {
  if (item == nullptr) {
    Null();
    return;
  }
  // The boxes are final: the exact type decides. Texts and 32-bit integers first, the commonest.
  const Object& object = *item;
  if (!(TakeBoxed<std::u16string>(object, *this) || TakeBoxed<std::int32_t>(object, *this) ||
        TakeBoxed<double>(object, *this) || TakeBoxed<bool>(object, *this) ||
        TakeBoxed<std::int64_t>(object, *this) || TakeBoxed<char16_t>(object, *this) ||
        TakeBoxed<std::int8_t>(object, *this) || TakeBoxed<std::uint8_t>(object, *this) ||
        TakeBoxed<std::int16_t>(object, *this) || TakeBoxed<std::uint16_t>(object, *this) ||
        TakeBoxed<std::uint32_t>(object, *this) || TakeBoxed<std::uint64_t>(object, *this)))
    Item(item);
}

namespace detail {

void ThrowUnboxError(const Object* value, const std::type_info& target) {
  const std::u16string targetName = Type::Of(target).FullName();
  if (value == nullptr) {
    throw InvalidCastException(u"Cannot unbox a null item as '" + targetName + u"'.");
  }
  throw InvalidCastException(u"Unable to cast an item of type '" + value->GetType().FullName() +
                             u"' to type '" + targetName + u"'.");
}

}  // namespace detail
}  // namespace brackenmoor::platform
