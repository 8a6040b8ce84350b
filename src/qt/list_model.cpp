/*
 * Presents a bound list to Qt as a single column, where roles above ItemRole stand for the items'
 * browsable properties in descriptor order. A read turns the role into a descriptor and applies it
 * to the item that the binding gives for the row. A write replaces the whole item through the
 * binding, or sets one property through WriteCell. Changes return through the row signals, which
 * call OnReset, OnPropertyChanged and WatchedProperties. Since a getter or setter may cause the
 * descriptors to be replaced, a read scope or a shared pointer holds the one in use.
 */
#include "brackenmoor/qt/list_model.h"

#include <utility>

#include "qt/detail/binding.h"
#include "qt/detail/cells.h"
#include "qt/detail/descriptors.h"
#include "qt/detail/row_signals.h"
#include "qt/detail/variant.h"

namespace brackenmoor::qt {

// The binding takes `*_signals`, so the signals must be made before it. The properties are read
// before the rows are watched because WatchedProperties answers from them and would have nothing
// to give earlier.
ListModel::ListModel(std::shared_ptr<platform::IBindingList> list, QObject* parent)
    : QAbstractListModel(parent),
      _itemType(nullptr),
      _properties(std::make_unique<detail::Descriptors>()),
      _signals(std::make_unique<detail::RowSignalsOf<ListModel>>(*this)),
      _binding(std::make_unique<detail::Binding>(*this, *_signals, std::move(list))) {
  ReadProperties();
  _binding->WatchRows();
}

// Only the address of `itemType` is kept, so the type must outlive the model. The roles then need
// no item to describe them, and a reset leaves them alone.
ListModel::ListModel(std::shared_ptr<platform::IBindingList> list, const platform::Type& itemType,
                     QObject* parent)
    : QAbstractListModel(parent),
      _itemType(&itemType),
      _properties(std::make_unique<detail::Descriptors>()),
      _signals(std::make_unique<detail::RowSignalsOf<ListModel>>(*this)),
      _binding(std::make_unique<detail::Binding>(*this, *_signals, std::move(list))) {
  ReadProperties();
  _binding->WatchRows();
}

ListModel::~ListModel() = default;

const std::shared_ptr<platform::IBindingList>& ListModel::List() const noexcept {
  return _binding->List();
}

// Gives shared ownership, which setData needs to carry the descriptor through a setter. For a role
// below the first property's the subtraction wraps round, which is harmless because `role >
// ItemRole` is tested before `at` is used. ItemRole + 3 gives `at` = 2, the third property.
std::shared_ptr<const platform::PropertyDescriptor> ListModel::PropertyOfRole(int role) const {
  const auto at = static_cast<std::size_t>(role) - (ItemRole + 1);
  const auto& properties = _properties->All();
  return role > ItemRole && at < properties.size() ? properties[at] : nullptr;
}

// The pointer is not owning: use it only under a ReadScope opened before this call.
const platform::PropertyDescriptor* ListModel::Property(int role) const {
  return role > ItemRole ? _properties->At(role - (ItemRole + 1)) : nullptr;
}

// The first property of that name wins; -1 means that there is none.
int ListModel::Role(std::u16string_view propertyName) const {
  const auto& properties = _properties->All();
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (properties[i]->Name() == propertyName)
      return ItemRole + 1 + static_cast<int>(i);
  }
  return -1;
}

void ListModel::ReadProperties() {
  // Without an item to describe them yet, the properties stay as they are.
  if (auto properties = detail::BrowsableProperties(_itemType, *_binding->List())) {
    _properties->Replace(std::move(*properties));
    _propertiesKnown = true;
  }
  // Built afresh from Qt's own names, so that roles of properties no longer present do not linger.
  _roleNames = QAbstractListModel::roleNames();
  _roleNames.insert(ItemRole, QByteArrayLiteral("item"));
  const auto& properties = _properties->All();
  for (std::size_t i = 0; i < properties.size(); ++i)
    _roleNames.insert(ItemRole + 1 + static_cast<int>(i),
                      QByteArray::fromStdString(platform::ToUtf8(properties[i]->Name())));
}

// Runs between beginResetModel and endResetModel, so the roles change together with the rows.
// Given a fixed item type, new items cannot change the properties.
void ListModel::OnReset() {
  if (_itemType == nullptr)
    ReadProperties();
}

QHash<int, QByteArray> ListModel::roleNames() const {
  return _roleNames;
}

// A null name means that the whole row may have changed. Otherwise a change of the second property
// announces Qt::DisplayRole and ItemRole + 2, and an unknown name announces Qt::DisplayRole alone.
void ListModel::OnPropertyChanged(int row, const std::u16string* propertyName) {
  if (propertyName == nullptr) {
    _signals->RowChanged(row);
    return;
  }
  // The item's text may show the property too.
  QList<int> roles{Qt::DisplayRole};
  const auto& properties = _properties->All();
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (properties[i]->Name() == *propertyName)
      roles.push_back(ItemRole + 1 + static_cast<int>(i));
  }
  const QModelIndex cell = index(row);
  Q_EMIT dataChanged(cell, cell, roles);
}

std::vector<std::shared_ptr<const platform::PropertyDescriptor>> ListModel::WatchedProperties()
    const {
  return detail::WritableProperties(_properties->All());
}

// A valid parent is a row, and rows have no children.
int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : _binding->RowCount();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!detail::IsOwnIndex(*this, index, _binding->MirroredRows(), 1))
    return {};
  // The descriptor is kept by the scope and the item by `item` through the calls below, which
  // may read the properties again or end the model: nothing of the model is used after them.
  const detail::Descriptors::ReadScope scope(*_properties);
  const platform::PropertyDescriptor* property = Property(role);
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != ItemRole && property == nullptr)
    return {};
  const auto item = _binding->Item(index.row());
  if (!item)
    return {};
  // Property roles are read as Qt::EditRole to keep the value's type: a bool arrives as a bool,
  // not as the text "True".
  if (property != nullptr)
    return detail::ReadCell(*property, *item, index.row(), Qt::EditRole);
  return detail::ItemValue(*item, role == ItemRole ? Qt::EditRole : role);
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!detail::IsOwnIndex(*this, index))
    return false;
  // With no target type the variant's own type decides the box, so an int is boxed as a 32-bit
  // integer and a float as a double. An invalid variant is a null item, not a failed conversion.
  if (role == Qt::EditRole || role == ItemRole) {
    auto item = detail::ItemFromValue(value, nullptr);
    return item && _binding->SetItem(index.row(), std::move(*item));
  }
  auto property = PropertyOfRole(role);
  if (property == nullptr)
    return false;
  const auto written = detail::WriteCell(*this, *_binding, std::move(property), index.row(), value);
  // The row is announced where the item still is, whole, since other properties may follow
  // this one.
  if (written == detail::CellWritten::kInPlace)
    _signals->RowChanged(index.row());
  // True for kElsewhere too, since the value was written. The model may be gone by then, so no
  // member is touched on that path.
  return written != detail::CellWritten::kNo;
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
