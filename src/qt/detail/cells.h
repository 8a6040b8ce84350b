// The cells of the models: the browsable properties that give a table its columns and a list
// its roles, and one read and one write of an item's property through its descriptor.
#pragma once

#include <QAbstractItemModel>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

#include "brackenmoor/platform/component_model/binding_list.h"
#include "brackenmoor/platform/component_model/property_descriptor.h"
#include "brackenmoor/platform/core/type.h"
#include "qt/detail/descriptors.h"
#include "qt/detail/variant.h"

namespace brackenmoor::qt::detail {

class Binding;

/// The descriptors of a model's cells, each held (see Descriptors).
using Properties = Descriptors::List;

/// The browsable property descriptors (TypeDescriptor::GetProperties) of `itemType`, or, when
/// it is null, of the first item of `list` that is not null, in the descriptors' order.
/// Nothing when there is no such item yet or reading them raises an error (reported with
/// qWarning): the model's properties stay as they are.
std::optional<Properties> BrowsableProperties(const platform::Type* itemType,
                                              const platform::IBindingList& list);

/// The descriptors of `properties` that can be written, which a model watches on items that do
/// not announce their changes: only a write through a descriptor changes those.
Properties WritableProperties(const Properties& properties);

/// What the cell of `property` on `item` (the item of model row `row`) shows: PropertyValue of
/// it, and an empty text (Qt::DisplayRole) or no data (any other role) for a null item. The
/// caller keeps `property` and `item` alive through the call (a Descriptors::ReadScope and a
/// held ObjectRef).
inline QVariant ReadCell(const platform::PropertyDescriptor& property,
                         const platform::ObjectRef& item, int row, int role) {
  if (!item)
    return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
  return PropertyValue(property, item, role, row);
}

/// How a WriteCell ended.
enum class CellWritten {
  kNo,         ///< refused, nothing changed
  kElsewhere,  ///< written; the item left the row or the model is gone
  kInPlace,    ///< written, and the row still holds the item: the model announces it
};

/// Writes `value`, converted to the property's type, to `property` of the item of model row
/// `row` through the descriptor's SetValue. Refused, changing nothing, for a read-only
/// property, a list that does not allow editing, a row without an item (or a null one), a
/// value that does not convert, or a setter that raises an error (reported with qWarning).
/// The setter is someone else's code: it may move the item or end `model`, which the result
/// tells.
CellWritten WriteCell(QAbstractItemModel& model, Binding& binding,
                      std::shared_ptr<const platform::PropertyDescriptor> property, int row,
                      const QVariant& value);

}  // namespace brackenmoor::qt::detail
