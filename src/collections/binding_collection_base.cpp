#include "brackenmoor/common/binding_collection_base.h"

#include <algorithm>
#include <limits>
#include <typeinfo>
#include <utility>

#include "brackenmoor/common/detail/item_change_relay.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"
#include "detail/stored_literal.h"

namespace brackenmoor::common {

using platform::ListChangedEventArgs;
using platform::ListChangedType;
using platform::ObjectRef;
using namespace detail::literals;

namespace {

const platform::TypeRegistration kBindingCollectionBase{
    platform::RegisterType<BindingCollectionBase>().Base<platform::CollectionBase>().Event(
        u"ListChanged", BindingCollectionBase::ListChangedDescription)};

}  // namespace

BindingCollectionBase::BindingCollectionBase() {
  // This class's hooks: OnValidate accepts every item, and the completion hooks only hand
  // records to OnListChanged, which a class derived from this one may replace too.
  static const detail::ListEngine::HookTable hooks = detail::ListEngine::ReadHooks(
      *this, this, typeid(BindingCollectionBase),
      {detail::ListEngine::SlotOf(&BindingCollectionBase::OnListChanged)}, 0);
  detail::ListEngine::UseHooks(*this, hooks);
  // Without subscribers the completion hooks would only hand records to OnListChanged, which
  // drops them (while the hooks are this class's own, where the list base asks).
  detail::ListEngine::SetCompletionIdle(*this, true);
}
BindingCollectionBase::~BindingCollectionBase() = default;

void BindingCollectionBase::SuspendChangeNotification() {
  if (_suspendChangeNotificationCount == std::numeric_limits<std::int32_t>::max()) {
    throw platform::InvalidOperationException(
        u"Change notification is suspended too deeply."_stored);
  }
  ++_suspendChangeNotificationCount;
}

void BindingCollectionBase::ResumeChangeNotification(bool notifyNow) {
  if (_suspendChangeNotificationCount <= 0)
    return;
  const detail::ListEngine::ChangeScope scope(*this);
  --_suspendChangeNotificationCount;
  // Handed on at every level: this class delivers it only at level 0, while a derived
  // OnListChanged sees each one.
  if (notifyNow)
    OnListChanged(ListChangedEventArgs(ListChangedType::Reset, 0));
}

void BindingCollectionBase::ResumeChangeNotification() {
  ResumeChangeNotification(true);
}

void BindingCollectionBase::OnValidate(const ObjectRef&) {}

void BindingCollectionBase::OnClearComplete() {
  OnListChanged(ListChangedEventArgs(ListChangedType::Reset, 0));
}

void BindingCollectionBase::OnInsertComplete(std::int32_t index, const ObjectRef&) {
  OnListChanged(ListChangedEventArgs(ListChangedType::ItemAdded, index));
}

void BindingCollectionBase::OnRemoveComplete(std::int32_t index, const ObjectRef&) {
  OnListChanged(ListChangedEventArgs(ListChangedType::ItemDeleted, index));
}

void BindingCollectionBase::OnSetComplete(std::int32_t index, const ObjectRef&, const ObjectRef&) {
  OnListChanged(ListChangedEventArgs(ListChangedType::ItemChanged, index));
}

void BindingCollectionBase::OnListChanged(const ListChangedEventArgs& e) {
  // Set and read by the thread that uses the collection: the mutex guards its agreement with
  // the completion hooks' idleness, not this read.
  if (_itemChangeRelay != nullptr)
    _itemChangeRelay->Follow(e);
  if (_suspendChangeNotificationCount > 0 || !_listChanged.HasSubscribers())
    return;
  // A subscriber may drop the collection's last owner; a collection owned by shared_ptr stays
  // alive until the delivery and the change around it have returned.
  const detail::ListEngine::ChangeScope scope(*this);
  // The snapshot keeps the subscribers of this delivery alive and unchanged, whatever
  // subscriptions are made or ended meanwhile, also by the subscribers themselves.
  _listChanged.Deliver(static_cast<platform::Object&>(*this), e);
}

platform::ListChangedSubscription BindingCollectionBase::BindingListSubscribeListChanged(
    platform::ListChangedEventHandler handler) {
  if (!handler)
    throw platform::ArgumentNullException(u"handler"_stored);
  return platform::ListChangedSubscription(_listChanged.Subscribe(
      std::move(handler), [this](bool) { detail::ListEngine::SetCompletionIdle(*this, false); }));
}

void BindingCollectionBase::BindingListUnsubscribeListChanged(
    platform::ListChangedSubscription subscription) {
  _listChanged.Unsubscribe(subscription.Id(), [this](bool any) {
    detail::ListEngine::SetCompletionIdle(*this, !any && _itemChangeRelay == nullptr);
  });
}

void BindingCollectionBase::FollowChanges(detail::ItemChangeRelay* relay) {
  std::lock_guard lock(_listChanged.Mutex());
  _itemChangeRelay = relay;
  detail::ListEngine::SetCompletionIdle(*this, relay == nullptr && !_listChanged.HasSubscribers());
}

void BindingCollectionBase::BindingListApplySort(const platform::PropertyDescriptor*,
                                                 platform::ListSortDirection) {
  throw platform::NotSupportedException();
}

const platform::PropertyDescriptor* BindingCollectionBase::BindingListSortProperty() const {
  throw platform::NotSupportedException();
}

std::int32_t BindingCollectionBase::BindingListFind(const platform::PropertyDescriptor*,
                                                    const ObjectRef&) const {
  throw platform::NotSupportedException();
}

platform::ListSortDirection BindingCollectionBase::BindingListSortDirection() const {
  throw platform::NotSupportedException();
}

void BindingCollectionBase::BindingListRemoveSort() {
  throw platform::NotSupportedException();
}

ObjectRef BindingCollectionBase::BindingListAddNew() {
  throw platform::NotSupportedException();
}

}  // namespace brackenmoor::common
