// TableModel: a Qt table model over a bindable list, one row per item and one column per
// browsable property of the items, kept in step with the list's ListChanged notifications.
//
//   auto people = std::make_shared<brackenmoor::common::OrderedSet>();   // of a registered class
//   brackenmoor::qt::TableModel model(people, platform::Type::Of<Person>());
//   QTableView view;
//   view.setModel(&model);                  // columns "Name", "Age", ... from the properties
#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <string>
#include <vector>

#include "brackenmoor/platform/component_model/binding_list.h"
#include "brackenmoor/platform/component_model/property_descriptor_collection.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/qt/export.h"

namespace brackenmoor::qt {

namespace detail {
class Binding;
class Descriptors;
template <class Model>
class RowSignalsOf;
}  // namespace detail

/// A QAbstractTableModel with one row per item of a bindable list and one column per browsable
/// property descriptor (TypeDescriptor::GetProperties), in the descriptors' order. The columns
/// are those of a type given at construction, or else those of the first item that is not
/// null, read when the model is made and again at each reset (a model without columns yet
/// meets its first item with a reset). Header texts are the property names; a cell shows the
/// property's value through its ToString() (an empty text for null, and for an item that lacks
/// the property) and is edited through the descriptor's SetValue, converted to the property's
/// type; read-only properties are not editable.
///
/// Rows follow the list exactly as ListModel's do (see there): insertions, removals and
/// replacements as row signals, resets as model resets, unannounced changes healed by one
/// queued reset, changes on another thread warned of and reset on the model's thread.
class BRACKENMOOR_QT_API TableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// A model over `list` whose columns come from its items. Raises ArgumentNullException for a
  /// null list.
  explicit TableModel(std::shared_ptr<platform::IBindingList> list, QObject* parent = nullptr);
  /// A model over `list` whose columns are the browsable properties of `itemType`, even while
  /// the list is empty. Raises ArgumentNullException for a null list.
  TableModel(std::shared_ptr<platform::IBindingList> list, const platform::Type& itemType,
             QObject* parent = nullptr);
  ~TableModel() override;

  /// The list under the model.
  const std::shared_ptr<platform::IBindingList>& List() const noexcept;
  /// The property shown in `column`; null outside the columns. Valid until the columns are read
  /// again (in a reset of a model without a fixed item type).
  const platform::PropertyDescriptor* Property(int column) const;

  /// The number of items, as last announced to the views; 0 under a valid parent.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  /// The number of browsable properties; 0 under a valid parent.
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  /// The property's value as text (Qt::DisplayRole) or as the matching Qt value
  /// (Qt::EditRole); no data for other roles, for a row that the list no longer holds, and
  /// where reading the property raises an error (reported with qWarning).
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  /// Writes the property through its descriptor (Qt::EditRole only), `value` converted to the
  /// property's type first, and announces the row as changed. Gives false, changing nothing,
  /// for a read-only property, a list that does not allow editing, a value that does not
  /// convert, or a setter that raises an error.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  /// The property names across the top; row numbers down the side.
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  /// Enabled, selectable and without children; editable for a writable property of a list
  /// that allows editing.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// Removes `count` items from `row` on through the list contract, as ListModel::removeRows.
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

 private:
  friend class detail::RowSignalsOf<TableModel>;
  // Reads the columns again (unless a type fixed them), inside a reset.
  void OnReset();
  bool CanInsertRow() const { return _columnsKnown; }
  // Announces the cells of `row` whose column shows `propertyName` (null: the whole row).
  void OnPropertyChanged(int row, const std::u16string* propertyName);
  // The descriptors of the writable columns, watched on items that do not announce their
  // changes: only a write through a descriptor changes those.
  std::vector<std::shared_ptr<const platform::PropertyDescriptor>> WatchedProperties() const;
  void ReadColumns();
  // The descriptor of `column`, held; null outside the columns.
  std::shared_ptr<const platform::PropertyDescriptor> Column(int column) const;
  platform::ObjectRef ItemAt(const QModelIndex& index) const;

  const platform::Type* _itemType;
  // The browsable descriptors, each held, and kept through every call into one: a call may
  // replace the list's items, and the reset that follows reads the columns again while the
  // descriptor still runs.
  std::unique_ptr<detail::Descriptors> _columns;
  bool _columnsKnown = false;
  std::unique_ptr<detail::RowSignalsOf<TableModel>> _signals;
  std::unique_ptr<detail::Binding> _binding;
};

}  // namespace brackenmoor::qt
