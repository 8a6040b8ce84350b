// Conversions between items and the QVariants and QStrings that Qt's views read and write.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <string>
#include <string_view>

#include "brackenmoor/platform/component_model/property_descriptor.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::qt::detail {

/// The UTF-16 text as a QString, code unit for code unit (QString::fromUtf16 would take a
/// leading U+FEFF or U+FFFE for a byte order mark, and costs a converter).
inline QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

/// The QString as a UTF-16 text.
inline std::u16string ToText(const QString& text) {
  return text.toStdU16String();
}

/// What `role` shows of `item`: for Qt::DisplayRole its ToString() (an empty text for null; an
/// error of ToString() is reported with qWarning and shows as no data), for Qt::EditRole what an
/// editor starts from: a boxed value as the matching Qt value (bool, the integer of the same
/// size and signedness, double, QChar, QString), null as an invalid QVariant, any other object
/// as the ObjectRef itself. `role` is one of the two.
QVariant ItemValue(const platform::ObjectRef& item, int role);

/// What `role` (Qt::DisplayRole or Qt::EditRole) shows of the property `property` of `item`,
/// which is not null: ItemValue of its value, read without a box where the descriptor can
/// (PropertyDescriptor::ReadValue). No data where the read raises an error (reported with
/// qWarning, naming the property and `row`). The caller keeps `property` and `item` alive
/// through the call: the descriptor and the getter are someone else's code, and may drop their
/// other owners.
QVariant PropertyValue(const platform::PropertyDescriptor& property,
                       const platform::ObjectRef& item, int role, int row);

/// The item that `value` stands for: an ObjectRef as itself, an invalid QVariant as null, and a
/// Qt value boxed, converted first to the value type of `target` when `target` is a boxed type
/// (or the C++ type of one). Nothing when it cannot be converted.
std::optional<platform::ObjectRef> ItemFromValue(const QVariant& value,
                                                 const platform::Type* target);

}  // namespace brackenmoor::qt::detail
