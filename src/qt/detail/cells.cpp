/*
 * Chooses the property descriptors of a list's items and writes a cell's value back through one of
 * them. The descriptors come from the given item type or, without one, from the first item that is
 * not null. A write takes the item from the binding, converts the value to the property's type,
 * calls the setter, then looks at the row again to tell whether the item is still there.
 */
#include "qt/detail/cells.h"

#include <QPointer>
#include <QtGlobal>

#include <exception>
#include <utility>

#include "brackenmoor/platform/component_model/type_descriptor.h"
#include "qt/detail/binding.h"
#include "qt/detail/variant.h"

namespace brackenmoor::qt::detail {

// No value means that nothing describes the items (no type and no item but nulls, or a failed
// read); an empty result means that none of their properties is browsable.
std::optional<Properties> BrowsableProperties(const platform::Type* itemType,
                                              const platform::IBindingList& list) {
  std::shared_ptr<const platform::PropertyDescriptorCollection> properties;
  try {
    if (itemType != nullptr) {
      properties = platform::TypeDescriptor::GetProperties(*itemType);
    } else {
      // The first item that is not null describes them.
      for (std::int32_t i = 0, count = list.Count(); i < count && !properties; ++i) {
        if (const platform::ObjectRef item = list.Item(i))
          properties = platform::TypeDescriptor::GetProperties(item);
      }
    }
  } catch (const std::exception& error) {
    qWarning("brackenmoor::qt: the items' properties could not be read: %s", error.what());
    return std::nullopt;
  }
  if (!properties)
    return std::nullopt;
  Properties browsable;
  for (std::int32_t i = 0; i < properties->Count(); ++i) {
    // Held: IsBrowsable is the descriptor's own code.
    auto property =
        std::static_pointer_cast<const platform::PropertyDescriptor>(properties->Item(i));
    if (property->IsBrowsable())
      browsable.push_back(std::move(property));
  }
  return browsable;
}

Properties WritableProperties(const Properties& properties) {
  Properties writable;
  for (const auto& property : properties) {
    if (!property->IsReadOnly())
      writable.push_back(property);
  }
  return writable;
}

CellWritten WriteCell(QAbstractItemModel& model, Binding& binding,
                      std::shared_ptr<const platform::PropertyDescriptor> property, int row,
                      const QVariant& value) {
  if (!binding.AllowsEdit() || property == nullptr || property->IsReadOnly())
    return CellWritten::kNo;
  // The item is held through the setter, which may drop it.
  const auto item = binding.Item(row);
  if (!item || !*item)
    return CellWritten::kNo;
  // Converted before the setter runs, so that a value that does not fit leaves the item untouched.
  const auto converted = ItemFromValue(value, &property->PropertyType());
  if (!converted)
    return CellWritten::kNo;
  const platform::ObjectRef target = *item;
  // Turns null if the setter destroys the model; tested before the binding is used again, which
  // may have gone with it.
  const QPointer<QAbstractItemModel> alive(&model);
  try {
    property->SetValue(target, *converted);
  } catch (const std::exception& error) {
    qWarning("brackenmoor::qt: writing %s of row %d failed: %s",
             platform::ToUtf8(property->Name()).c_str(), row, error.what());
    return CellWritten::kNo;
  }
  // The setter is someone else's code: it may have moved the item or ended the model.
  if (!alive || row >= binding.RowCount())
    return CellWritten::kElsewhere;
  const auto still = binding.Item(row);
  // If the setter makes the list move the item from row 2 to row 0, row 2 holds another item and
  // the result is kElsewhere.
  return still && *still == target ? CellWritten::kInPlace : CellWritten::kElsewhere;
}

}  // namespace brackenmoor::qt::detail
