// ListModel: a Qt list model over a bindable list, one row per item, kept in step with the
// list's ListChanged notifications, with a role per browsable property of the items for QML.
//
//   auto cities = std::make_shared<brackenmoor::common::OrderedSet>();
//   brackenmoor::qt::ListModel model(cities);
//   QListView view;
//   view.setModel(&model);
//   cities->Add(platform::Box(u"Oslo"));   // the view shows a new row
//
//   brackenmoor::qt::ListModel planets(set, platform::Type::Of<Planet>());
//   // a QML delegate reads model.Name and writes model.Name = text
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "brackenmoor/platform/component_model/binding_list.h"
#include "brackenmoor/platform/component_model/property_descriptor.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/qt/export.h"

namespace brackenmoor::qt {

namespace detail {
class Binding;
class Descriptors;
template <class Model>
class RowSignalsOf;
}  // namespace detail

/// A QAbstractListModel with one row per item of a bindable list. Qt::DisplayRole is the
/// item's ToString() (an empty text for null); Qt::EditRole reads the item (a boxed value as the
/// matching Qt value, another object as its ObjectRef) and writes a new item through the list
/// contract's indexer. Flags follow the list's AllowEdit and AllowRemove; removeRows removes
/// through the list contract.
///
/// Beside Qt's roles, roleNames() names a role for the item itself, "item" (ItemRole, read and
/// written as Qt::EditRole), and one role per browsable property descriptor
/// (TypeDescriptor::GetProperties) of the items, named after the property, from ItemRole + 1
/// on in the descriptors' order: a QML delegate reads them as `model.Name` and writes them
/// back with `model.Name = value`. The properties are those of a type given at construction,
/// or else those of the first item that is not null, read when the model is made and again at
/// each reset, as TableModel reads its columns (a model without properties yet meets its first
/// item with a reset). A property role reads the value as the matching Qt value (no data for an
/// item that lacks the property or a getter that raises an error) and writes it through the
/// descriptor's SetValue, converted to the property's type, as TableModel's cells do. (A
/// property named like one of Qt's roles or "item" keeps its own role, but QML, which reads
/// roles by name, cannot tell the two apart.)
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
  /// The role of the item itself, named "item"; the property roles follow it.
  static constexpr int ItemRole = Qt::UserRole;

  /// A model over `list` whose property roles come from its items. Raises
  /// ArgumentNullException for a null list.
  explicit ListModel(std::shared_ptr<platform::IBindingList> list, QObject* parent = nullptr);
  /// A model over `list` whose property roles are the browsable properties of `itemType`, even
  /// while the list is empty. Raises ArgumentNullException for a null list.
  ListModel(std::shared_ptr<platform::IBindingList> list, const platform::Type& itemType,
            QObject* parent = nullptr);
  ~ListModel() override;

  /// The list under the model.
  const std::shared_ptr<platform::IBindingList>& List() const noexcept;
  /// The property of the role `role`; null for Qt's roles, ItemRole and unknown roles. Valid
  /// until the properties are read again (in a reset of a model without a fixed item type).
  const platform::PropertyDescriptor* Property(int role) const;
  /// The role of the property named `propertyName`; -1 when no role has that name.
  int Role(std::u16string_view propertyName) const;

  /// Qt's role names, "item" for ItemRole and the property names for their roles.
  QHash<int, QByteArray> roleNames() const override;

  /// The number of items, as last announced to the views; 0 under a valid parent.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  /// The item's text (Qt::DisplayRole), value (Qt::EditRole and ItemRole) or the value of a
  /// property (its role); no data for other roles and for a row that the list no longer holds.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  /// Qt::EditRole and ItemRole: replaces the item of the row with the item that `value` stands
  /// for, through the list contract. Gives false, changing nothing, when the list refuses the
  /// item (its hooks raise an error, it does not allow editing) or `value` cannot be made an
  /// item. A property's role: writes the property through its descriptor, `value` converted to
  /// the property's type first, and announces the row as changed. Gives false, changing
  /// nothing, for a read-only property, a list that does not allow editing, a value that does
  /// not convert, or a setter that raises an error. False for other roles.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  /// Enabled, selectable and without children; editable when the list allows editing.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// Removes `count` items from `row` on through the list contract, one at a time. Gives false
  /// when the list does not allow removal, the rows lie outside the list or a removal fails (the
  /// removals made before it stay).
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

 private:
  friend class detail::RowSignalsOf<ListModel>;
  // Reads the properties again (unless a type fixed them), inside a reset.
  void OnReset();
  bool CanInsertRow() const { return _propertiesKnown; }
  // Announces the roles of `row` that show `propertyName`, and its text (null: every role).
  void OnPropertyChanged(int row, const std::u16string* propertyName);
  // The descriptors of the writable properties, watched on items that do not announce their
  // changes.
  std::vector<std::shared_ptr<const platform::PropertyDescriptor>> WatchedProperties() const;
  void ReadProperties();
  // The descriptor of `role`, held; null for a role that is not a property's.
  std::shared_ptr<const platform::PropertyDescriptor> PropertyOfRole(int role) const;

  const platform::Type* _itemType;
  // The browsable descriptors, each held, as TableModel holds its columns'.
  std::unique_ptr<detail::Descriptors> _properties;
  bool _propertiesKnown = false;
  QHash<int, QByteArray> _roleNames;
  std::unique_ptr<detail::RowSignalsOf<ListModel>> _signals;
  std::unique_ptr<detail::Binding> _binding;
};

}  // namespace brackenmoor::qt
