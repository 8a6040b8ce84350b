// INotifyPropertyChanged: the contract of objects that announce changes of their properties,
// and NotifyPropertyChangedBase, a base class that keeps it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "brackenmoor/platform/component_model/property_changed_event_args.h"
#include "brackenmoor/platform/core/event_subscribers.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::platform {

/// A subscriber of PropertyChanged: called with the object whose property changed and the
/// record of the change.
using PropertyChangedEventHandler =
    std::function<void(Object& sender, const PropertyChangedEventArgs& e)>;

/// The handle of one PropertyChanged subscription, given back by subscribing and taken by
/// unsubscribing. A default-made handle stands for no subscription.
class PropertyChangedSubscription final {
 public:
  /// A handle of no subscription.
  constexpr PropertyChangedSubscription() noexcept = default;
  /// The handle numbered `id` (0 is no subscription).
  constexpr explicit PropertyChangedSubscription(std::uint64_t id) noexcept : _id(id) {}

  /// The handle's number, unique within the object that gave it; 0 for no subscription.
  constexpr std::uint64_t Id() const noexcept { return _id; }
  /// Whether the handle stands for a subscription.
  constexpr explicit operator bool() const noexcept { return _id != 0; }

  /// Whether both handles stand for the same subscription.
  friend constexpr bool operator==(PropertyChangedSubscription,
                                   PropertyChangedSubscription) noexcept = default;

 private:
  std::uint64_t _id = 0;
};

/// An object that raises PropertyChanged after a change of one of its properties. Its public
/// members forward to private virtual members, as IBindingList's do.
class BRACKENMOOR_PLATFORM_API INotifyPropertyChanged {
 public:
  virtual ~INotifyPropertyChanged();

  /// Subscribes `handler` to PropertyChanged; gives back the handle that
  /// UnsubscribePropertyChanged takes. Safe to call from any thread.
  PropertyChangedSubscription SubscribePropertyChanged(PropertyChangedEventHandler handler) {
    return NotifyPropertyChangedSubscribe(std::move(handler));
  }
  /// Ends the subscription `subscription`; a handle of no current subscription is ignored.
  /// Safe to call from any thread.
  void UnsubscribePropertyChanged(PropertyChangedSubscription subscription) {
    NotifyPropertyChangedUnsubscribe(subscription);
  }

 protected:
  INotifyPropertyChanged() = default;
  /// An interface copies nothing.
  /// @{
  INotifyPropertyChanged(const INotifyPropertyChanged&) = default;
  INotifyPropertyChanged& operator=(const INotifyPropertyChanged&) = default;
  /// @}

 private:
  virtual PropertyChangedSubscription NotifyPropertyChangedSubscribe(
      PropertyChangedEventHandler handler) = 0;
  virtual void NotifyPropertyChangedUnsubscribe(PropertyChangedSubscription subscription) = 0;
};

class NotifyPropertyChangedBase;
/// Announces that the property `propertyName` of `component` changed: what the setters of a
/// type registered with NotifiesPropertyChanges call after a write that changed the value.
BRACKENMOOR_PLATFORM_API void AnnouncePropertyChange(NotifyPropertyChangedBase& component,
                                                     std::u16string_view propertyName);
/// The number of announcements that `component` made so far, with or without subscribers.
BRACKENMOOR_PLATFORM_API std::uint64_t AnnouncementCount(
    const NotifyPropertyChangedBase& component) noexcept;

/// A base class of objects that announce changes of their properties. Its subscribers are kept
/// and called as a bound list's ListChanged subscribers are: in the order in which they
/// subscribed, with the object as the sender; a subscription made or ended during a delivery
/// takes effect from the next one; an error of a subscriber ends the delivery and reaches the
/// code that announced the change; an object owned by shared_ptr stays alive until a delivery
/// that drops its last owner has returned.
///
/// A class derived from it and registered with NotifiesPropertyChanges announces every write
/// through its registered setters that changes the value (PropertyInfo::SetValue and
/// PropertyDescriptor::SetValue), with no code of its own; its own code announces with
/// SetProperty or OnPropertyChanged:
///   void SetName(std::u16string name) { SetProperty(_name, std::move(name), u"Name"); }
class BRACKENMOOR_PLATFORM_API NotifyPropertyChangedBase
    : public Object,
      public INotifyPropertyChanged,
      public std::enable_shared_from_this<NotifyPropertyChangedBase> {
 public:
  ~NotifyPropertyChangedBase() override;

 protected:
  NotifyPropertyChangedBase() = default;
  /// A copy has no subscribers of its own.
  NotifyPropertyChangedBase(const NotifyPropertyChangedBase&) noexcept
      : Object(),
        INotifyPropertyChanged(),
        std::enable_shared_from_this<NotifyPropertyChangedBase>() {}
  /// An assignment keeps the subscribers of the object assigned to.
  NotifyPropertyChangedBase& operator=(const NotifyPropertyChangedBase&) noexcept {  // NOLINT
    return *this;
  }

  /// Delivers `e` to the PropertyChanged subscribers.
  void OnPropertyChanged(const PropertyChangedEventArgs& e);
  /// Delivers the change of the property `propertyName` to the PropertyChanged subscribers.
  void OnPropertyChanged(std::u16string_view propertyName);

  /// Stores `value` in `field` and announces the change of `propertyName` when the stored value
  /// changed (by `==`); tells whether it did.
  template <class V, class U>
  bool SetProperty(V& field, U&& value, std::u16string_view propertyName) {
    if (field == value)
      return false;
    field = std::forward<U>(value);
    OnPropertyChanged(propertyName);
    return true;
  }

 private:
  friend BRACKENMOOR_PLATFORM_API void AnnouncePropertyChange(NotifyPropertyChangedBase&,
                                                              std::u16string_view);
  friend BRACKENMOOR_PLATFORM_API std::uint64_t AnnouncementCount(
      const NotifyPropertyChangedBase&) noexcept;

  PropertyChangedSubscription NotifyPropertyChangedSubscribe(
      PropertyChangedEventHandler handler) final;
  void NotifyPropertyChangedUnsubscribe(PropertyChangedSubscription subscription) final;

  EventSubscribers<PropertyChangedEventHandler> _propertyChanged;
  std::uint64_t _announcements = 0;
};

}  // namespace brackenmoor::platform
