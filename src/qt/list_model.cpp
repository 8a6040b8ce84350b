#include "brackenmoor/qt/list_model.h"

#include <exception>
#include <utility>

#include "qt/detail/binding.h"
#include "qt/detail/row_signals.h"
#include "qt/detail/variant.h"

namespace brackenmoor::qt {

ListModel::ListModel(std::shared_ptr<platform::IBindingList> list, QObject* parent)
    : QAbstractListModel(parent),
      _signals(std::make_unique<detail::RowSignalsOf<ListModel>>(*this)),
      _binding(std::make_unique<detail::Binding>(*this, *_signals, std::move(list))) {}

ListModel::~ListModel() = default;

const std::shared_ptr<platform::IBindingList>& ListModel::List() const noexcept {
  return _binding->List();
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : _binding->RowCount();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole)
    return {};
  if (!detail::IsOwnIndex(*this, index))
    return {};
  const auto position = _binding->Position(index.row());
  if (!position)
    return {};
  try {
    const platform::ObjectRef item = _binding->List()->Item(*position);
    return role == Qt::DisplayRole ? detail::DisplayValue(item) : detail::EditValue(item);
  } catch (const std::exception& error) {
    qWarning("brackenmoor::qt: reading item %d failed: %s", *position, error.what());
  }
  return {};
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !detail::IsOwnIndex(*this, index))
    return false;
  platform::IBindingList& list = *_binding->List();
  const auto position = _binding->Position(index.row());
  if (!position || !list.AllowEdit() || list.IsReadOnly())
    return false;
  auto item = detail::ItemFromValue(value, nullptr);
  if (!item)
    return false;
  try {
    // The list's ItemChanged notification brings the dataChanged signal.
    list.SetItem(*position, std::move(*item));
    return true;
  } catch (const std::exception& error) {
    qWarning("brackenmoor::qt: the list refused item %d: %s", *position, error.what());
  }
  return false;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  if (!detail::IsOwnIndex(*this, index))
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  const platform::IBindingList& list = *_binding->List();
  if (list.AllowEdit() && !list.IsReadOnly())
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool ListModel::removeRows(int row, int count, const QModelIndex& parent) {
  platform::IBindingList& list = *_binding->List();
  if (parent.isValid() || row < 0 || count <= 0 || count > rowCount() - row ||
      !list.AllowRemove() || list.IsReadOnly() || list.IsFixedSize())
    return false;
  // From the last row to the first, so that the rows still to go keep their positions; each
  // removal's ItemDeleted notification brings its row signals.
  const auto binding = _binding.get();
  for (int r = row + count - 1; r >= row; --r) {
    const auto position = binding->Position(r);
    if (!position)
      return false;
    try {
      list.RemoveAt(*position);
    } catch (const std::exception& error) {
      qWarning("brackenmoor::qt: the list refused to remove item %d: %s", *position, error.what());
      return false;
    }
  }
  return true;
}

}  // namespace brackenmoor::qt
