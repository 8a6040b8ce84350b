// RowSignalsOf: the row signals of a model class, emitted for its Binding.
#pragma once

#include <QAbstractItemModel>

#include "qt/detail/binding.h"

namespace brackenmoor::qt::detail {

/// Emits the row signals of `Model`, whose protected begin…/end… calls it reaches as the
/// model's friend. The model gives members of its own: OnReset(), run inside each reset to read
/// what follows from the items (the columns of a table), CanInsertRow(), OnPropertyChanged(),
/// which announces the cells of a row that show a property, and WatchedProperties().
template <class Model>
class RowSignalsOf final : public RowSignals {
 public:
  explicit RowSignalsOf(Model& model) : _model(model) {}

  void BeginInsertRow(int row) override { _model.beginInsertRows({}, row, row); }
  void EndInsertRows() override { _model.endInsertRows(); }
  void BeginRemoveRow(int row) override { _model.beginRemoveRows({}, row, row); }
  void EndRemoveRows() override { _model.endRemoveRows(); }
  void BeginReset() override { _model.beginResetModel(); }
  void EndReset() override {
    _model.OnReset();
    _model.endResetModel();
  }
  void RowChanged(int row) override {
    const QAbstractItemModel& model = _model;
    const int last = model.columnCount() - 1;
    if (last >= 0)
      Q_EMIT _model.dataChanged(model.index(row, 0), model.index(row, last));
  }
  void PropertyChanged(int row, const std::u16string* propertyName) override {
    _model.OnPropertyChanged(row, propertyName);
  }
  bool CanInsertRow() const override { return _model.CanInsertRow(); }
  std::vector<std::shared_ptr<const platform::PropertyDescriptor>> WatchedProperties()
      const override {
    return _model.WatchedProperties();
  }

 private:
  Model& _model;
};

}  // namespace brackenmoor::qt::detail
