/*
 * Presents a bound list to Qt as a table with one column for each browsable property and one row
 * for each item. A cell is read or written by pairing the descriptor at its column with the item
 * that the binding gives for its row. The binding reports changes through the row signals, which
 * lead back to OnReset and OnPropertyChanged. The columns can be replaced during a reset, even one
 * set off by a getter or setter, so a descriptor is held for as long as it is being called.
 */
#include "brackenmoor/qt/table_model.h"

#include <utility>

#include "qt/detail/binding.h"
#include "qt/detail/cells.h"
#include "qt/detail/descriptors.h"
#include "qt/detail/row_signals.h"
#include "qt/detail/variant.h"

namespace brackenmoor::qt {

// Without an item type the columns come from the first item that is not null, so an empty list
// starts with no columns and gets them at a later reset. They are read before WatchRows because
// WatchedProperties draws on them.
TableModel::TableModel(std::shared_ptr<platform::IBindingList> list, QObject* parent)
    : QAbstractTableModel(parent),
      _itemType(nullptr),
      _columns(std::make_unique<detail::Descriptors>()),
      _signals(std::make_unique<detail::RowSignalsOf<TableModel>>(*this)),
      _binding(std::make_unique<detail::Binding>(*this, *_signals, std::move(list))) {
  ReadColumns();
  _binding->WatchRows();
}

// The type is kept by address and must outlive the model. It fixes the columns even for an empty
// list.
TableModel::TableModel(std::shared_ptr<platform::IBindingList> list, const platform::Type& itemType,
                       QObject* parent)
    : QAbstractTableModel(parent),
      _itemType(&itemType),
      _columns(std::make_unique<detail::Descriptors>()),
      _signals(std::make_unique<detail::RowSignalsOf<TableModel>>(*this)),
      _binding(std::make_unique<detail::Binding>(*this, *_signals, std::move(list))) {
  ReadColumns();
  _binding->WatchRows();
}

TableModel::~TableModel() = default;

const std::shared_ptr<platform::IBindingList>& TableModel::List() const noexcept {
  return _binding->List();
}

// Not owning: the result can dangle once the columns are replaced, unless a ReadScope is open.
const platform::PropertyDescriptor* TableModel::Property(int column) const {
  return _columns->At(column);
}

// The owning counterpart of Property, for callers that go on using the descriptor without a
// ReadScope; null outside the columns.
std::shared_ptr<const platform::PropertyDescriptor> TableModel::Column(int column) const {
  return column >= 0 && column < _columns->Count()
             ? _columns->All()[static_cast<std::size_t>(column)]
             : nullptr;
}

void TableModel::ReadColumns() {
  auto columns = detail::BrowsableProperties(_itemType, *_binding->List());
  if (!columns)
    return;  // no item to describe them yet: the columns stay as they are
  // Descriptors let go of here stay alive until the outermost read under way ends, so a getter
  // that causes a reset does not destroy the descriptor running it.
  _columns->Replace(std::move(*columns));
  _columnsKnown = true;
}

// Called before endResetModel, so views that read the table again after the reset find the new
// columns.
void TableModel::OnReset() {
  if (_itemType == nullptr)
    ReadColumns();
}

// Each column of that name gets a signal of its own, and a name that no column shows gets none. A
// null name announces the full row.
void TableModel::OnPropertyChanged(int row, const std::u16string* propertyName) {
  if (propertyName == nullptr) {
    _signals->RowChanged(row);
    return;
  }
  const auto& columns = _columns->All();
  for (std::size_t column = 0; column < columns.size(); ++column) {
    if (columns[column]->Name() == *propertyName) {
      const QModelIndex cell = index(row, static_cast<int>(column));
      Q_EMIT dataChanged(cell, cell);
    }
  }
}

std::vector<std::shared_ptr<const platform::PropertyDescriptor>> TableModel::WatchedProperties()
    const {
  return detail::WritableProperties(_columns->All());
}

int TableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : _binding->RowCount();
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : _columns->Count();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if ((role != Qt::DisplayRole && role != Qt::EditRole) ||
      !detail::IsOwnIndex(*this, index, _binding->MirroredRows(), _columns->Count()))
    return {};
  // The descriptor is kept by the scope and the item by `item` through the calls below, which
  // may read the columns again or end the model: nothing of the model is used after them.
  const detail::Descriptors::ReadScope scope(*_columns);
  // Looked up after the scope opens and before the item is fetched, so it stays valid even if the
  // columns are replaced in between.
  const platform::PropertyDescriptor* property = _columns->At(index.column());
  const int row = index.row();
  const auto item = _binding->Item(row);
  if (!item || property == nullptr)
    return {};
  return detail::ReadCell(*property, *item, row, role);
}

// Only kInPlace lets the model be used afterwards, as the setter may have ended it. The column
// count is read again then, because the setter may also have changed the columns, and with none
// left there is no last cell to announce.
bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !detail::IsOwnIndex(*this, index))
    return false;
  // The descriptor is held through its own calls, which may read the columns again.
  const auto written =
      detail::WriteCell(*this, *_binding, Column(index.column()), index.row(), value);
  // The row is announced where the item still is, whole, since other properties may follow
  // this one.
  if (written == detail::CellWritten::kInPlace && _columns->Count() > 0)
    Q_EMIT dataChanged(this->index(index.row(), 0),
                       this->index(index.row(), _columns->Count() - 1));
  return written != detail::CellWritten::kNo;
}

// A section outside the columns has no data. Vertical headers and other roles fall to Qt, which
// numbers rows from 1, so row 0 shows 1.
QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    const auto property = Column(section);
    return property != nullptr ? QVariant(detail::ToQString(property->Name())) : QVariant();
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!detail::IsOwnIndex(*this, index))
    return Qt::NoItemFlags;
  // Whether a cell can be edited depends on its column, so a read-only property, or a column
  // without a descriptor, passes false to the binding.
  const auto property = Column(index.column());
  return _binding->CellFlags(property != nullptr && !property->IsReadOnly());
}

// Rows exist only at the top level, so a valid parent is refused before the binding is asked.
bool TableModel::removeRows(int row, int count, const QModelIndex& parent) {
  return !parent.isValid() && _binding->RemoveRows(row, count);
}

}  // namespace brackenmoor::qt
