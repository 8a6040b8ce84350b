/*
 * Converts between the platform's boxed items and the QVariants of Qt's views, in both directions.
 * One tuple of value types drives it: EditValue and ItemFromValue try its types in turn through
 * ForEachBoxedType, while QtValue, ToQt and FromQt settle the Qt type that each travels as.
 * DisplayValue goes through the item's ToString() instead.
 */
#include "qt/detail/variant.h"

#include <QMetaType>
#include <QtGlobal>

#include <cstdint>
#include <exception>
#include <tuple>

#include "brackenmoor/platform/core/box.h"

namespace brackenmoor::qt::detail {

using platform::ObjectRef;

namespace {

// The Qt type that each boxed value type travels as.
template <class T>
struct QtValue {
  using Type = T;
};
template <>
struct QtValue<char16_t> {
  using Type = QChar;
};
// Qt's metatypes tell long from long long, so where std::int64_t is long the variant must still
// carry qlonglong for the type comparison in ItemFromValue to match.
template <>
struct QtValue<std::int64_t> {
  using Type = qlonglong;
};
template <>
struct QtValue<std::uint64_t> {
  using Type = qulonglong;
};
template <>
struct QtValue<std::u16string> {
  using Type = QString;
};

template <class T>
typename QtValue<T>::Type ToQt(const T& value) {
  if constexpr (std::is_same_v<T, char16_t>) {
    return QChar(value);
  } else if constexpr (std::is_same_v<T, std::u16string>) {
    return ToQString(value);
  } else {
    return static_cast<typename QtValue<T>::Type>(value);
  }
}

template <class T>
T FromQt(const typename QtValue<T>::Type& value) {
  if constexpr (std::is_same_v<T, char16_t>) {
    return value.unicode();
  } else if constexpr (std::is_same_v<T, std::u16string>) {
    return ToText(value);
  } else {
    return static_cast<T>(value);
  }
}

using BoxedTypes =
    std::tuple<bool, char16_t, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
               std::uint32_t, std::int64_t, std::uint64_t, double, std::u16string>;

// Calls `f` with a null pointer of each boxed value type until it returns true.
template <class F>
bool ForEachBoxedType(F&& f) {
  // The pointer only carries the type for `f` to deduce; the fold over || stops at the first true.
  return std::apply([&](auto... tag) { return (f(&tag) || ...); }, BoxedTypes{});
}

template <class T>
bool IsTypeOf(const platform::Type& type) {
  // Types are compared by address; the boxed type and the bare C++ type both count as a match.
  return &type == &platform::Type::Of<platform::Boxed<T>>() || &type == &platform::Type::Of<T>();
}

// The value converted to T's Qt type and boxed, or nothing when Qt cannot convert it.
template <class T>
std::optional<ObjectRef> BoxConverted(QVariant value) {
  using Q = typename QtValue<T>::Type;
  // Converts the by-value copy in place: for std::int32_t the text "12" becomes 12, while "abc"
  // fails and gives nothing.
  if (!value.convert(QMetaType::fromType<Q>()))
    return std::nullopt;
  return std::make_shared<platform::Boxed<T>>(FromQt<T>(value.value<Q>()));
}

}  // namespace

QVariant DisplayValue(const ObjectRef& item) {
  if (!item)
    return QString();
  try {
    return ToQString(item->ToString());
  } catch (const std::exception& error) {
    qWarning("brackenmoor::qt: an item's ToString() failed: %s", error.what());
  } catch (...) {
    qWarning("brackenmoor::qt: an item's ToString() failed");
  }
  return {};
}

QVariant EditValue(const ObjectRef& item) {
  if (!item)
    return {};
  QVariant result;
  const bool boxed = ForEachBoxedType([&]<class T>(T*) {
    if (const auto* box = dynamic_cast<const platform::Boxed<T>*>(item.get())) {
      result = QVariant::fromValue(ToQt(box->Value()));
      return true;
    }
    return false;
  });
  return boxed ? result : QVariant::fromValue(item);
}

std::optional<ObjectRef> ItemFromValue(const QVariant& value, const platform::Type* target) {
  // A filled optional holding null, which callers must keep apart from the empty optional of a
  // failed conversion.
  if (!value.isValid())
    return ObjectRef();
  if (value.metaType() == QMetaType::fromType<ObjectRef>())
    return value.value<ObjectRef>();
  std::optional<ObjectRef> result;
  if (target != nullptr) {
    const bool known = ForEachBoxedType([&]<class T>(T*) {
      if (!IsTypeOf<T>(*target))
        return false;
      result = BoxConverted<T>(value);
      return true;
    });
    // A boxed target settles the result even when the conversion failed: "abc" for std::int32_t
    // gives nothing rather than a boxed text.
    if (known)
      return result;
  }
  // No boxed target: the value's own type says what to box.
  ForEachBoxedType([&]<class T>(T*) {
    if (value.metaType() != QMetaType::fromType<typename QtValue<T>::Type>())
      return false;
    result = BoxConverted<T>(value);
    return true;
  });
  // float is not among the boxed types, so 1.5f is boxed as the double 1.5.
  if (!result && value.metaType() == QMetaType::fromType<float>())
    result = BoxConverted<double>(value);
  return result;
}

}  // namespace brackenmoor::qt::detail
