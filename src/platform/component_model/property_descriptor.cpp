// PropertyDescriptor, its collection, ICustomTypeDescriptor and TypeDescriptor.
#include "brackenmoor/platform/component_model/property_descriptor.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "brackenmoor/platform/component_model/custom_type_descriptor.h"
#include "brackenmoor/platform/component_model/property_descriptor_collection.h"
#include "brackenmoor/platform/component_model/type_descriptor.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/reflection/binding_flags.h"

namespace brackenmoor::platform {

// --- PropertyDescriptor's value-changed listeners

// The listeners of one descriptor, per component. The hooks that the descriptor subscribes to
// announcing components hold this state weakly, so that an announcement after the descriptor
// went finds nothing to call; the state ends those subscriptions when it goes.
struct PropertyDescriptor::ValueChangedListeners {
  using Listeners = EventSubscribers<ValueChangedEventHandler>;
  struct Entry {
    std::weak_ptr<Object> component;
    // Shared, so that a delivery calls them after the mutex.
    std::shared_ptr<Listeners> listeners = std::make_shared<Listeners>();
    // The component's contract and the descriptor's subscription to it, for an announcing one.
    INotifyPropertyChanged* announcer = nullptr;
    PropertyChangedSubscription hook;
  };

  explicit ValueChangedListeners(std::u16string_view propertyName) : name(propertyName) {}
  ValueChangedListeners(const ValueChangedListeners&) = delete;
  ValueChangedListeners& operator=(const ValueChangedListeners&) = delete;
  ~ValueChangedListeners() {
    for (auto& [address, entry] : entries)
      Unhook(entry);
  }

  static void Unhook(Entry& entry) noexcept {
    if (!entry.hook)
      return;
    if (const auto component = entry.component.lock())
      entry.announcer->UnsubscribePropertyChanged(entry.hook);
    entry.hook = {};
  }

  // The listeners of `component` now; null when it has none. `announced`: whether the
  // component announces its changes to this state.
  std::shared_ptr<Listeners> Of(const Object& component, bool* announced) {
    // A write to a component of a descriptor that no one listens to per component takes no
    // mutex and looks nothing up.
    if (!hasEntries.load(std::memory_order_acquire))
      return nullptr;
    std::lock_guard lock(mutex);
    const auto found = entries.find(&component);
    if (found == entries.end())
      return nullptr;
    if (announced != nullptr)
      *announced = static_cast<bool>(found->second.hook);
    return found->second.listeners;
  }

  const std::u16string name;
  Listeners everyComponent;
  std::mutex mutex;
  std::unordered_map<const Object*, Entry> entries;  // guarded by mutex
  // Whether `entries` may hold an entry; written under the mutex, read without it.
  std::atomic<bool> hasEntries = false;
};

PropertyDescriptor::PropertyDescriptor(std::u16string_view name, bool isBrowsable)
    : _name(name),
      _isBrowsable(isBrowsable),
      _valueChanged(std::make_shared<ValueChangedListeners>(name)) {}

PropertyDescriptor::~PropertyDescriptor() = default;

void PropertyDescriptor::ReadValue(const ObjectRef& component, ValueSink& sink) const {
  sink.Take(GetValue(component));
}

ValueChangedSubscription PropertyDescriptor::AddValueChanged(
    const ObjectRef& component, ValueChangedEventHandler handler) const {
  if (component == nullptr)
    throw ArgumentNullException(u"component");
  if (!handler)
    throw ArgumentNullException(u"handler");
  auto& state = *_valueChanged;
  std::lock_guard lock(state.mutex);
  auto& entry = state.entries[component.get()];
  state.hasEntries.store(true, std::memory_order_release);
  if (entry.component.owner_before(component) || component.owner_before(entry.component)) {
    // An entry left by a component that went, at the same address.
    entry = {};
    entry.component = component;
  }
  const bool first = !entry.listeners->HasSubscribers();
  const auto id = entry.listeners->Subscribe(std::move(handler));
  if (first && !entry.hook) {
    if (auto* announcer = dynamic_cast<INotifyPropertyChanged*>(component.get())) {
      // The announcer's subscription calls no code of the component's users.
      std::weak_ptr<ValueChangedListeners> weak = _valueChanged;
      entry.announcer = announcer;
      entry.hook = announcer->SubscribePropertyChanged(
          [weak = std::move(weak)](Object& sender, const PropertyChangedEventArgs& e) {
            const auto alive = weak.lock();
            if (alive == nullptr || !e.Concerns(alive->name))
              return;
            if (const auto listeners = alive->Of(sender, nullptr))
              listeners->Deliver(sender);
            alive->everyComponent.Deliver(sender);
          });
    }
  }
  return ValueChangedSubscription(id);
}

void PropertyDescriptor::RemoveValueChanged(const Object& component,
                                            ValueChangedSubscription subscription) const {
  auto& state = *_valueChanged;
  ValueChangedListeners::Entry gone;  // released after the mutex
  std::lock_guard lock(state.mutex);
  const auto found = state.entries.find(&component);
  if (found == state.entries.end())
    return;
  bool any = true;
  found->second.listeners->Unsubscribe(subscription.Id(), [&any](bool left) { any = left; });
  if (any)
    return;
  ValueChangedListeners::Unhook(found->second);
  gone = std::move(found->second);
  state.entries.erase(found);
  state.hasEntries.store(!state.entries.empty(), std::memory_order_release);
}

ValueChangedSubscription PropertyDescriptor::AddValueChanged(
    ValueChangedEventHandler handler) const {
  if (!handler)
    throw ArgumentNullException(u"handler");
  return ValueChangedSubscription(_valueChanged->everyComponent.Subscribe(std::move(handler)));
}

void PropertyDescriptor::RemoveValueChanged(ValueChangedSubscription subscription) const {
  _valueChanged->everyComponent.Unsubscribe(subscription.Id());
}

void PropertyDescriptor::OnValueChanged(Object& component) const {
  if (const auto listeners = _valueChanged->Of(component, nullptr))
    listeners->Deliver(component);
  _valueChanged->everyComponent.Deliver(component);
}

void PropertyDescriptor::OnValueWritten(Object& component) const {
  bool announced = false;
  const auto listeners = _valueChanged->Of(component, &announced);
  if (announced)
    return;  // the component's announcement calls them
  if (listeners != nullptr)
    listeners->Deliver(component);
  _valueChanged->everyComponent.Deliver(component);
}

ICustomTypeDescriptor::~ICustomTypeDescriptor() = default;

// --- PropertyDescriptorCollection

class PropertyDescriptorCollectionEnumerator final : public IEnumerator {
 public:
  // The enumerator keeps a plain pointer, so the collection must outlive it. The version is taken
  // here, and an Add, Insert, Clear or successful Remove after this point makes the next MoveNext
  // throw.
  explicit PropertyDescriptorCollectionEnumerator(const PropertyDescriptorCollection& collection)
      : _collection(&collection), _version(collection._version) {}

  bool MoveNext() override {
    if (_version != _collection->_version)
      detail::ThrowCollectionModified();
    const std::size_t size = _collection->_items.size();
    // The position stops at size + 1, so calls past the end keep giving false. With two
    // descriptors it goes 1, 2, 3 and the calls give true, true, false.
    if (_position <= size)
      ++_position;
    return _position <= size;
  }

  // The reference points into the collection's own storage, so a change to the collection can
  // leave it dangling; copy the ObjectRef to keep the descriptor longer.
  const ObjectRef& Current() const override {
    if (_position == 0)
      detail::ThrowEnumerationNotStarted();
    if (_position > _collection->_items.size())
      detail::ThrowEnumerationEnded();
    return _collection->_items[_position - 1];
  }

 private:
  const PropertyDescriptorCollection* _collection;
  std::uint64_t _version;
  std::size_t _position = 0;  // 1 + the index of the current descriptor; past the end: size + 1
};

namespace {

// Taken by value so that the pointers can be moved rather than copied. Rejecting null here, as
// Insert does too, is what lets the collection dereference and downcast its items without a check.
std::vector<ObjectRef> AsItems(std::vector<std::shared_ptr<PropertyDescriptor>> descriptors) {
  std::vector<ObjectRef> items;
  items.reserve(descriptors.size());
  for (auto& descriptor : descriptors) {
    if (descriptor == nullptr)
      throw ArgumentNullException(u"descriptors");
    items.push_back(std::move(descriptor));
  }
  return items;
}

// Folds A to Z only: Q becomes q, while an accented capital stays as it is. The result therefore
// does not depend on the locale.
constexpr char16_t FoldAscii(char16_t c) noexcept {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameName(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
  if (!ignoreCase)
    return a == b;
  // The sizes must be compared first, because std::equal with three iterators reads as many
  // characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace

PropertyDescriptorCollection::PropertyDescriptorCollection(
    std::vector<std::shared_ptr<PropertyDescriptor>> descriptors, bool readOnly)
    : _items(AsItems(std::move(descriptors))), _readOnly(readOnly) {}

PropertyDescriptorCollection::PropertyDescriptorCollection(
    std::initializer_list<std::shared_ptr<PropertyDescriptor>> descriptors)
    : PropertyDescriptorCollection(std::vector<std::shared_ptr<PropertyDescriptor>>(descriptors)) {}

PropertyDescriptorCollection::~PropertyDescriptorCollection() = default;

const ObjectRef& PropertyDescriptorCollection::Item(std::int32_t index) const {
  if (index < 0 || index >= Count())
    throw ArgumentOutOfRangeException(u"index");
  return _items[static_cast<std::size_t>(index)];
}

// The static cast holds because items enter only through the constructor and Insert, and both
// accept nothing but non-null PropertyDescriptors.
const PropertyDescriptor& PropertyDescriptorCollection::operator[](std::int32_t index) const {
  return static_cast<const PropertyDescriptor&>(*Item(index));
}

// A linear search in which the first match in list order wins: with ignoreCase, "name" finds
// "Name" ahead of a later "NAME". No match gives null, and a match shares ownership with the
// collection.
std::shared_ptr<PropertyDescriptor> PropertyDescriptorCollection::Find(std::u16string_view name,
                                                                       bool ignoreCase) const {
  for (const auto& item : _items) {
    if (SameName(static_cast<const PropertyDescriptor&>(*item).Name(), name, ignoreCase))
      return std::static_pointer_cast<PropertyDescriptor>(item);
  }
  return nullptr;
}

void PropertyDescriptorCollection::CheckWritable() const {
  if (_readOnly)
    throw NotSupportedException(u"The collection of property descriptors is read-only.");
}

void PropertyDescriptorCollection::Add(std::shared_ptr<PropertyDescriptor> descriptor) {
  Insert(Count(), std::move(descriptor));
}

void PropertyDescriptorCollection::Insert(std::int32_t index,
                                          std::shared_ptr<PropertyDescriptor> descriptor) {
  // Every check comes before the change, so a rejected call leaves both the items and the version
  // as they were. An index equal to Count() is accepted and appends, which Add relies on.
  CheckWritable();
  if (descriptor == nullptr)
    throw ArgumentNullException(u"descriptor");
  if (index < 0 || index > Count())
    throw ArgumentOutOfRangeException(u"index");
  _items.insert(_items.begin() + index, std::move(descriptor));
  ++_version;
}

// Matches by address, so another descriptor of the same name is not removed. When nothing matches,
// the version stays put and running enumerators remain usable.
void PropertyDescriptorCollection::Remove(const PropertyDescriptor* descriptor) {
  CheckWritable();
  const auto found =
      std::find_if(_items.begin(), _items.end(),
                   [descriptor](const ObjectRef& item) { return item.get() == descriptor; });
  if (found != _items.end()) {
    _items.erase(found);
    ++_version;
  }
}

void PropertyDescriptorCollection::Clear() {
  CheckWritable();
  _items.clear();
  // Raised even when the collection was already empty, so a running enumerator fails in that case
  // as well.
  ++_version;
}

std::unique_ptr<IEnumerator> PropertyDescriptorCollection::GetEnumerator() const {
  return std::make_unique<PropertyDescriptorCollectionEnumerator>(*this);
}

// --- TypeDescriptor

namespace {

// The descriptor of a registered instance property, read and written through its PropertyInfo.
class ReflectPropertyDescriptor final : public PropertyDescriptor {
 public:
  // Only the address of the PropertyInfo is kept, so it must outlive the descriptor, including
  // descriptors that callers still hold after the cache has replaced its collection.
  explicit ReflectPropertyDescriptor(const PropertyInfo& property)
      : PropertyDescriptor(property.Name(), property.IsBrowsable()), _property(&property) {}

  const Type& PropertyType() const override { return _property->PropertyType(); }
  const Type& ComponentType() const override { return _property->DeclaringType(); }
  bool IsReadOnly() const override { return !_property->CanWrite(); }
  bool ShouldSerializeValue(const ObjectRef& component) const override {
    return _property->ShouldSerializeValue(component);
  }
  ObjectRef GetValue(const ObjectRef& component) const override {
    return _property->GetValue(component);
  }
  void ReadValue(const ObjectRef& component, ValueSink& sink) const override {
    _property->ReadValue(component, sink);
  }
  void SetValue(const ObjectRef& component, const ObjectRef& value) const override {
    const ObjectRef held = component;  // the setter may drop the caller's reference
    _property->SetValue(held, value);
    OnValueWritten(*held);
  }

 private:
  const PropertyInfo* _property;
};

// The descriptor collections made per type, kept with the listing they were made from: a
// listing made again after a registration gives a new collection.
struct DescriptorCache {
  struct Entry {
    // A view that owns nothing. Reflected compares its address and size with the current listing
    // to tell whether the collection is still up to date.
    std::span<const PropertyInfo* const> listing;
    std::shared_ptr<const PropertyDescriptorCollection> collection;
    // Whether objects of the type describe themselves: the same for every object of one
    // exact type, so it is found once, by the first object seen.
    enum class Self { Unknown, Yes, No } self = Self::Unknown;
  };
  // Guards the map and every field of its entries, so an Entry reference may be used only while
  // this is held.
  std::mutex mutex;
  std::unordered_map<const Type*, Entry> entries;
};

DescriptorCache& Cache() {
  // Never deleted, so code that runs during static destruction can still use the cache. The
  // language makes the first initialization safe between threads.
  static DescriptorCache* const cache = new DescriptorCache;
  return *cache;
}

std::shared_ptr<const PropertyDescriptorCollection> Describe(
    std::span<const PropertyInfo* const> listing) {
  std::vector<std::shared_ptr<PropertyDescriptor>> descriptors;
  descriptors.reserve(listing.size());
  std::unordered_set<std::u16string_view> names;
  for (const PropertyInfo* property : listing) {
    // One per name: the first listed, the most derived, hides the others.
    if (names.insert(property->Name()).second)
      descriptors.push_back(std::make_shared<ReflectPropertyDescriptor>(*property));
  }
  // Built read-only because the cache hands the same collection to many callers; a change by one
  // would show up for all of them.
  return std::make_shared<const PropertyDescriptorCollection>(std::move(descriptors), true);
}

// The type's reflected descriptors, made again when its listing changed; under the lock.
const std::shared_ptr<const PropertyDescriptorCollection>& Reflected(DescriptorCache::Entry& entry,
                                                                     const Type& type) {
  const auto listing = type.GetProperties(BindingFlags::Instance | BindingFlags::Public);
  if (entry.collection == nullptr || entry.listing.data() != listing.data() ||
      entry.listing.size() != listing.size()) {
    // The listing is stored only after Describe has succeeded. If it throws, the entry keeps its
    // old pair and the next call tries again. Callers holding the former collection keep it alive
    // through their own shared_ptr.
    entry.collection = Describe(listing);
    entry.listing = listing;
  }
  // A reference into the entry, so callers must copy it before unlocking. Both do: their by-value
  // return is initialized before the lock is destroyed.
  return entry.collection;
}

}  // namespace

std::shared_ptr<const PropertyDescriptorCollection> TypeDescriptor::GetProperties(
    const ObjectRef& component) {
  using Self = DescriptorCache::Entry::Self;
  if (component == nullptr)
    throw ArgumentNullException(u"component");
  const Type& type = component->GetType();
  auto& cache = Cache();
  {
    std::unique_lock lock(cache.mutex);
    auto& entry = cache.entries[&type];
    if (entry.self == Self::Unknown) {
      entry.self = dynamic_cast<const ICustomTypeDescriptor*>(component.get()) != nullptr
                       ? Self::Yes
                       : Self::No;
    }
    if (entry.self == Self::No)
      return Reflected(entry, type);
  }
  // The component's own description runs without the lock: it is someone else's code, and
  // may drop the reference it was reached through, so the component is held here.
  const ObjectRef held = component;
  const auto& custom = dynamic_cast<const ICustomTypeDescriptor&>(*held);
  auto properties = custom.GetProperties();
  if (properties == nullptr)
    throw InvalidOperationException(u"The component's own description gave no properties.");
  return properties;
}

// With no object to ask, this gives the reflected properties even for a type whose objects
// describe themselves. An entry first made here keeps Self::Unknown until an object of the type is
// seen.
std::shared_ptr<const PropertyDescriptorCollection> TypeDescriptor::GetProperties(
    const Type& type) {
  auto& cache = Cache();
  std::lock_guard lock(cache.mutex);
  return Reflected(cache.entries[&type], type);
}

// Bypasses the cache and makes a new descriptor on each call, so two results for one property
// differ by address and Remove does not treat them as the same.
std::shared_ptr<PropertyDescriptor> TypeDescriptor::CreateProperty(const PropertyInfo& property) {
  return std::make_shared<ReflectPropertyDescriptor>(property);
}

namespace {
const TypeRegistration kPropertyDescriptor{RegisterType<PropertyDescriptor>().Base<Object>()};
const TypeRegistration kPropertyDescriptorCollection{
    RegisterType<PropertyDescriptorCollection>().Base<Object>()};
const TypeRegistration kTypeDescriptor{RegisterType<TypeDescriptor>()};
const TypeRegistration kICustomTypeDescriptor{RegisterType<ICustomTypeDescriptor>()};
}  // namespace

}  // namespace brackenmoor::platform
