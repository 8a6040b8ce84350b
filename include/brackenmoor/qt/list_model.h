// ListModel: a Qt list model over a bindable list, one row per item, kept in step with the
// list's ListChanged notifications.
//
//   auto cities = std::make_shared<brackenmoor::common::OrderedSet>();
//   brackenmoor::qt::ListModel model(cities);
//   QListView view;
//   view.setModel(&model);
//   cities->Add(platform::Box(u"Oslo"));   // the view shows a new row
#pragma once

#include <QAbstractListModel>

#include <memory>
#include <string>
#include <vector>

#include "brackenmoor/platform/component_model/binding_list.h"
#include "brackenmoor/qt/export.h"

namespace brackenmoor::qt {

namespace detail {
class Binding;
template <class Model>
class RowSignalsOf;
}  // namespace detail

/// A QAbstractListModel with one row per item of a bindable list. Qt::DisplayRole is the
/// item's ToString() (an empty text for null); Qt::EditRole reads the item (a boxed value as the
/// matching Qt value, another object as its ObjectRef) and writes a new item through the list
/// contract's indexer. Flags follow the list's AllowEdit and AllowRemove; removeRows removes
/// through the list contract.
///
/// The model follows the list's ListChanged notifications: ItemAdded is a row insertion,
/// ItemDeleted a removal, ItemChanged a dataChanged of the row, Reset (and ItemMoved) a model
/// reset. A list that changed without notifying is found by the model's reads, which answer
/// no data for rows the list no longer has, and brought back in step by one reset queued to the
/// model's thread (the reads compare counts: unannounced replacements that keep the count show
/// their items but bring no dataChanged). Change the list only on the model's thread: a
/// notification from another thread is reported with qWarning and answered by a reset queued to the
/// model's thread.
///
/// The model shares ownership of the list and ends its subscription when destroyed; the list
/// may outlive the model and the model the list's other owners.
class BRACKENMOOR_QT_API ListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  /// A model over `list`. Raises ArgumentNullException for a null list.
  explicit ListModel(std::shared_ptr<platform::IBindingList> list, QObject* parent = nullptr);
  ~ListModel() override;

  /// The list under the model.
  const std::shared_ptr<platform::IBindingList>& List() const noexcept;

  /// The number of items, as last announced to the views; 0 under a valid parent.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  /// The item's text (Qt::DisplayRole) or value (Qt::EditRole); no data for other roles and for
  /// a row that the list no longer holds.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  /// Replaces the item of the row with the item that `value` stands for (Qt::EditRole only),
  /// through the list contract. Gives false, changing nothing, when the list refuses the item
  /// (its hooks raise an error, it does not allow editing) or `value` cannot be made an item.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  /// Enabled, selectable and without children; editable when the list allows editing.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// Removes `count` items from `row` on through the list contract, one at a time. Gives false
  /// when the list does not allow removal, the rows lie outside the list or a removal fails (the
  /// removals made before it stay).
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

 private:
  friend class detail::RowSignalsOf<ListModel>;
  void OnReset() {}
  bool CanInsertRow() const { return true; }
  // A row shows its item whole: any change of the item is the row's.
  void OnPropertyChanged(int row, const std::u16string* propertyName);
  std::vector<std::shared_ptr<const platform::PropertyDescriptor>> WatchedProperties() const {
    return {};
  }

  std::unique_ptr<detail::RowSignalsOf<ListModel>> _signals;
  std::unique_ptr<detail::Binding> _binding;
};

}  // namespace brackenmoor::qt
