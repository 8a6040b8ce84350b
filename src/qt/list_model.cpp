#include "brackenmoor/qt/list_model.h"

#include <utility>

#include "qt/detail/binding.h"
#include "qt/detail/row_signals.h"
#include "qt/detail/variant.h"

namespace brackenmoor::qt {

ListModel::ListModel(std::shared_ptr<platform::IBindingList> list, QObject* parent)
    : QAbstractListModel(parent),
      _signals(std::make_unique<detail::RowSignalsOf<ListModel>>(*this)),
      _binding(std::make_unique<detail::Binding>(*this, *_signals, std::move(list))) {
  _binding->WatchRows();
}

ListModel::~ListModel() = default;

const std::shared_ptr<platform::IBindingList>& ListModel::List() const noexcept {
  return _binding->List();
}

void ListModel::OnPropertyChanged(int row, const std::u16string*) {
  _signals->RowChanged(row);
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : _binding->RowCount();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if ((role != Qt::DisplayRole && role != Qt::EditRole) ||
      !detail::IsOwnIndex(*this, index, _binding->MirroredRows(), 1))
    return {};
  const auto item = _binding->Item(index.row());
  if (!item)
    return {};
  return detail::ItemValue(*item, role);
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !detail::IsOwnIndex(*this, index))
    return false;
  auto item = detail::ItemFromValue(value, nullptr);
  return item && _binding->SetItem(index.row(), std::move(*item));
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  if (!detail::IsOwnIndex(*this, index))
    return Qt::NoItemFlags;
  return _binding->CellFlags(true);
}

bool ListModel::removeRows(int row, int count, const QModelIndex& parent) {
  return !parent.isValid() && _binding->RemoveRows(row, count);
}

}  // namespace brackenmoor::qt
