#include "qt/detail/variant.h"

#include <QMetaType>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/value_sink.h"
#include "brackenmoor/platform/formatting/number_format.h"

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

// Makes the QVariant that a role shows of a value given by its kind, into `result`, which holds
// an empty text of its own when the sink is made (QVariant{QString()}, made in the caller's
// place): a text is swapped into that text. A variant made elsewhere and moved in would cost more
// than the text: the QMetaType constructor a hundred instructions, and the move wide loads of what
// Qt's own constructors wrote in narrow stores, which the processor cannot forward and stalls on.
class VariantSink final : public platform::ValueSink {
 public:
  VariantSink(bool display, QVariant& result) : _display(display), _result(result) {}

  void Null() override {
    if (!_display)
      _result = QVariant();
  }
  void Value(bool value) override {
    if (_display)
      Text() = value ? QStringLiteral("True") : QStringLiteral("False");
    else
      _result = value;
  }
  void Value(char16_t value) override { Show(value); }
  void Value(std::int8_t value) override { Show(value); }
  void Value(std::uint8_t value) override { Show(value); }
  void Value(std::int16_t value) override { Show(value); }
  void Value(std::uint16_t value) override { Show(value); }
  void Value(std::int32_t value) override { Show(value); }
  void Value(std::uint32_t value) override { Show(value); }
  void Value(std::int64_t value) override { Show(value); }
  void Value(std::uint64_t value) override { Show(value); }
  void Value(double value) override {
    // The shortest text that reads back, in the platform's general form ("1.5E+20"), as the
    // box's ToString() writes it.
    if (_display)
      SetText(platform::FormatNumber(value, {}));
    else
      _result = value;
  }
  void Value(std::u16string_view value) override { SetText(value); }
  void Item(const ObjectRef& item) override {
    if (!_display) {
      _result = QVariant::fromValue(item);
      return;
    }
    try {
      SetText(item->ToString());
    } catch (const std::exception& error) {
      _result = QVariant();
      qWarning("brackenmoor::qt: an item's ToString() failed: %s", error.what());
    } catch (...) {
      _result = QVariant();
      qWarning("brackenmoor::qt: an item's ToString() failed");
    }
  }

 private:
  // The text that `_result` holds, its own: written through constData(), since data() would
  // look for a share to detach from.
  QString& Text() {
    Q_ASSERT(_result.metaType() == QMetaType::fromType<QString>());
    return *const_cast<QString*>(static_cast<const QString*>(_result.constData()));
  }
  // Sets the text to `text`, made apart and swapped in: QString::setUnicode and resize grow a null
  // text by Qt's growth rule, several times slower than the exact allocation of a constructor.
  void SetText(std::u16string_view text) {
    QString made = ToQString(text);
    Text().swap(made);
  }

  // A character or an integer: as text, the decimal digits that the box's ToString() writes
  // (every digit, a '-' before a negative number), or as its Qt value.
  template <class T>
  void Show(T value) {
    if (!_display) {
      _result = QVariant::fromValue(ToQt(value));
    } else if constexpr (std::is_same_v<T, char16_t>) {
      SetText(std::u16string_view(&value, 1));
    } else {
      std::array<char, 24> digits{};
      const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
      QString text(end - digits.data(), Qt::Uninitialized);
      std::copy(static_cast<const char*>(digits.data()), end,
                reinterpret_cast<char16_t*>(text.data()));
      Text().swap(text);
    }
  }

  bool _display;
  QVariant& _result;
};

}  // namespace

QVariant ItemValue(const ObjectRef& item, int role) {
  QVariant result{QString()};  // what the sink writes into, made in the caller's place
  VariantSink sink(role == Qt::DisplayRole, result);
  sink.Take(item);
  return result;
}

QVariant PropertyValue(const platform::PropertyDescriptor& property, const ObjectRef& item,
                       int role, int row) {
  // What the sink writes into, returned on every path so that it is made in the caller's place
  // and the sink's writes are not copied out again.
  QVariant result{QString()};
  VariantSink sink(role == Qt::DisplayRole, result);
  try {
    property.ReadValue(item, sink);
  } catch (const std::exception& error) {
    // An item of another class, or a getter that fails: an empty cell.
    qWarning("brackenmoor::qt: reading %s of row %d failed: %s",
             platform::ToUtf8(property.Name()).c_str(), row, error.what());
    result = QVariant();
  }
  return result;
}

namespace {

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
