// INotifyPropertyChanged and NotifyPropertyChangedBase.
#include "brackenmoor/platform/component_model/notify_property_changed.h"

#include <utility>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::platform {

INotifyPropertyChanged::~INotifyPropertyChanged() = default;

NotifyPropertyChangedBase::~NotifyPropertyChangedBase() = default;

void NotifyPropertyChangedBase::OnPropertyChanged(const PropertyChangedEventArgs& e) {
  ++_announcements;
  if (!_propertyChanged.HasSubscribers())
    return;
  // A subscriber may drop the object's last owner: an object owned by shared_ptr stays alive
  // until the delivery has returned.
  const auto keepAlive = weak_from_this().lock();
  _propertyChanged.Deliver(static_cast<Object&>(*this), e);
}

void NotifyPropertyChangedBase::OnPropertyChanged(std::u16string_view propertyName) {
  if (_propertyChanged.HasSubscribers())
    OnPropertyChanged(PropertyChangedEventArgs(propertyName));
  else
    ++_announcements;
}

PropertyChangedSubscription NotifyPropertyChangedBase::NotifyPropertyChangedSubscribe(
    PropertyChangedEventHandler handler) {
  if (!handler)
    throw ArgumentNullException(u"handler");
  return PropertyChangedSubscription(_propertyChanged.Subscribe(std::move(handler)));
}

void NotifyPropertyChangedBase::NotifyPropertyChangedUnsubscribe(
    PropertyChangedSubscription subscription) {
  _propertyChanged.Unsubscribe(subscription.Id());
}

void AnnouncePropertyChange(NotifyPropertyChangedBase& component,
                            std::u16string_view propertyName) {
  component.OnPropertyChanged(propertyName);
}

std::uint64_t AnnouncementCount(const NotifyPropertyChangedBase& component) noexcept {
  return component._announcements;
}

namespace {
const TypeRegistration kINotifyPropertyChanged{RegisterType<INotifyPropertyChanged>()};
const TypeRegistration kNotifyPropertyChangedBase{
    RegisterType<NotifyPropertyChangedBase>().Base<Object>().Event(
        u"PropertyChanged", u"Occurs when a property value changes.")};
}  // namespace

}  // namespace brackenmoor::platform
