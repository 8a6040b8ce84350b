// Conversions between items and the QVariants and QStrings that Qt's views read and write.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <string>
#include <string_view>

#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::qt::detail {

/// The UTF-16 text as a QString.
inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

/// The QString as a UTF-16 text.
inline std::u16string ToText(const QString& text) {
  return text.toStdU16String();
}

/// What a view shows for `item`: its ToString(), or an empty text for null. An error of the
/// item's ToString() is reported with qWarning and shows as no data.
QVariant DisplayValue(const platform::ObjectRef& item);

/// What an editor starts from for `item`: a boxed value as the matching Qt value (bool, the
/// integer of the same size and signedness, double, QChar, QString), null as an invalid
/// QVariant, any other object as the ObjectRef itself.
QVariant EditValue(const platform::ObjectRef& item);

/// The item that `value` stands for: an ObjectRef as itself, an invalid QVariant as null, and a
/// Qt value boxed, converted first to the value type of `target` when `target` is a boxed type
/// (or the C++ type of one). Nothing when it cannot be converted.
std::optional<platform::ObjectRef> ItemFromValue(const QVariant& value,
                                                 const platform::Type* target);

}  // namespace brackenmoor::qt::detail
