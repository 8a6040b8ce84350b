/*
 * Keeps an ordered list of objects whose bulk edits reach subscribers as one reset instead of one
 * record per item. Single edits and lookups go to the list contract through List(), while the
 * batch methods call Add, Remove and Clear inside RunBatch, which suspends notification and then
 * resumes it.
 */
#include "brackenmoor/common/binding_list.h"

#include <typeinfo>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"
#include "collections/detail/operations.h"
#include "detail/stored_literal.h"

namespace brackenmoor::common {

using platform::ObjectRef;
using namespace detail::literals;

namespace {

const platform::TypeRegistration kBindingList{
    platform::RegisterType<BindingList>().Base<BindingCollectionBase>()};

}  // namespace

BindingList::BindingList() {
  // The hooks of BindingCollectionBase, which this class keeps: a table of its own, so that an
  // object of exactly this class compares where no dispatch table can be read.
  static const detail::ListEngine::HookTable hooks =
      detail::ListEngine::ReadHooks(*this, this, typeid(BindingList),
                                    {detail::ListEngine::SlotOf(&BindingList::OnListChanged)}, 0);
  detail::ListEngine::UseHooks(*this, hooks);
}
// Delegates first, so the hooks are in place before the item check is set.
BindingList::BindingList(detail::TypedViewKey, const platform::detail::ItemTypeCheck& check)
    : BindingList() {
  detail::ListEngine::SetItemCheck(*this, check);
}
BindingList::~BindingList() = default;

ObjectRef BindingList::Item(std::int32_t index) const {
  return detail::ListEngine::ItemAt(*this, index);
}

void BindingList::AddItems(const platform::IEnumerable& items) {
  // Declared outside the batch so that it still holds while the closing reset is delivered, when a
  // subscriber may drop the last owner.
  const detail::ListEngine::ChangeScope scope(*this);
  // With no outer suspension, adding three items delivers one Reset, not three ItemAdded records;
  // an empty sequence still gives a Reset.
  detail::RunBatch(*this,
                   [&] { detail::ForEachItem(items, [&](const ObjectRef& item) { Add(item); }); });
}

void BindingList::RemoveItems(const platform::IEnumerable& items) {
  const detail::ListEngine::ChangeScope scope(*this);
  detail::RunBatch(
      *this, [&] { detail::ForEachItem(items, [&](const ObjectRef& item) { Remove(item); }); });
}

void BindingList::SetItems(const platform::IEnumerable& items) {
  const detail::ListEngine::ChangeScope scope(*this);
  detail::RunBatch(*this, [&] {
    // Not undone if the walk fails later: the list then keeps just the items added before the
    // error.
    Clear();
    detail::ForEachItem(items, [&](const ObjectRef& item) { Add(item); });
  });
}

void BindingList::Set(ObjectRef item) {
  const detail::ListEngine::ChangeScope scope(*this);
  detail::RunBatch(*this, [&] {
    Clear();
    // A null item leaves the list empty.
    if (item)
      Add(std::move(item));
  });
}

std::int32_t BindingList::IndexOf(const ObjectRef& value) const {
  // Only this lookup rejects null itself; Remove and Contains pass it on to the list.
  if (!value)
    throw platform::ArgumentNullException(u"value"_stored);
  return List().IndexOf(value);
}

void BindingList::Remove(const ObjectRef& value) {
  List().Remove(value);
}

bool BindingList::Contains(const ObjectRef& value) const {
  return List().Contains(value);
}

std::vector<ObjectRef> BindingList::GetItems() const {
  return detail::CopyItems(List());
}

}  // namespace brackenmoor::common
