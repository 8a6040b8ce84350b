// PropertyInfo, and the property listings of Type, which the registration in core/ records.
#include "brackenmoor/platform/reflection/property_info.h"

#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/reflection/binding_flags.h"

namespace brackenmoor::platform {
namespace detail {

const PropertyInfo* MakePropertyInfo(const Type& declaringType, PropertyDescription description) {
  return new PropertyInfo(declaringType, std::move(description));
}

// One listing of a type's properties, made under one registration generation.
struct PropertyListing {
  std::uint64_t generation;
  std::vector<const PropertyInfo*> properties;
};

// The listings of one type, one slot per selection that matters to a listing.
struct PropertyListings {
  std::array<std::atomic<const PropertyListing*>, 64> slots{};
};

namespace {

// Listings are published under this lock; those replaced stay allocated, because spans of
// them were handed out for the program's life.
struct ListingStore {
  std::mutex mutex;
  std::vector<const PropertyListing*> retired;
};

ListingStore& Store() {
  static ListingStore* const store = new ListingStore;
  return *store;
}

// The slot of a selection: the six flags that change a listing, as six bits.
constexpr std::size_t SlotOf(BindingFlags flags) noexcept {
  const auto value = static_cast<std::uint32_t>(flags);
  // Instance, Static, Public and NonPublic are 0x4 to 0x20 already in a row; DeclaredOnly
  // (0x2) and FlattenHierarchy (0x40) go above them.
  return ((value >> 2) & 0xF) | ((value & 0x2) << 3) | ((value & 0x40) >> 1);
}
static_assert(SlotOf(BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public |
                     BindingFlags::NonPublic | BindingFlags::DeclaredOnly |
                     BindingFlags::FlattenHierarchy) == 63);
static_assert(SlotOf(BindingFlags::DeclaredOnly) == 16 &&
              SlotOf(BindingFlags::FlattenHierarchy) == 32);
static_assert(SlotOf(BindingFlags::GetProperty | BindingFlags::IgnoreCase) == 0);

std::vector<const PropertyInfo*> List(const Type& type, BindingFlags flags) {
  std::vector<const PropertyInfo*> listed;
  const bool instance = HasFlag(flags, BindingFlags::Instance);
  const bool statics = HasFlag(flags, BindingFlags::Static);
  const bool publics = HasFlag(flags, BindingFlags::Public);
  const bool nonPublics = HasFlag(flags, BindingFlags::NonPublic);
  const bool flatten = HasFlag(flags, BindingFlags::FlattenHierarchy);
  if (!(instance || statics) || !(publics || nonPublics))
    return listed;
  for (const Type* owner = &type; owner != nullptr; owner = owner->BaseType()) {
    for (const PropertyInfo* property : owner->DeclaredProperties()) {
      if (property->IsStatic() ? !statics || (owner != &type && !flatten) : !instance)
        continue;
      if (property->IsPublic() ? !publics : !nonPublics)
        continue;
      listed.push_back(property);
    }
    if (HasFlag(flags, BindingFlags::DeclaredOnly))
      break;
  }
  return listed;
}

}  // namespace
}  // namespace detail

namespace detail {
namespace {

// Makes the listing of `type` for `flags` and publishes it in `slot`, or takes the one that
// another thread published meanwhile. Out of line, so that the look-up stays small.
[[gnu::noinline]] std::span<const PropertyInfo* const> Publish(
    const Type& type, BindingFlags flags, std::atomic<const PropertyListing*>& slot,
    std::uint64_t generation) {
  auto* made = new PropertyListing{generation, List(type, flags)};
  auto& store = Store();
  std::lock_guard lock(store.mutex);
  const auto* listing = slot.load(std::memory_order_relaxed);
  if (listing != nullptr && listing->generation == generation) {
    delete made;
    return listing->properties;
  }
  if (listing != nullptr)
    store.retired.push_back(listing);
  slot.store(made, std::memory_order_release);
  return made->properties;
}

[[gnu::noinline]] PropertyListings& MakeListings(std::atomic<PropertyListings*>& listings) {
  auto* fresh = new PropertyListings;
  PropertyListings* expected = nullptr;
  if (listings.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel))
    return *fresh;
  delete fresh;
  return *expected;
}

}  // namespace
}  // namespace detail

std::span<const PropertyInfo* const> Type::GetProperties(BindingFlags bindingAttr) const {
  auto* listings = _propertyListings.load(std::memory_order_acquire);
  auto& slot = (listings != nullptr ? *listings : detail::MakeListings(_propertyListings))
                   .slots[detail::SlotOf(bindingAttr)];
  const std::uint64_t generation = detail::RegistrationGeneration();
  // Made again after a registration, which may have given a base type its properties.
  if (const auto* listing = slot.load(std::memory_order_acquire);
      listing != nullptr && listing->generation == generation) {
    return listing->properties;
  }
  return detail::Publish(*this, bindingAttr, slot, generation);
}

std::span<const PropertyInfo* const> Type::GetProperties() const {
  return GetProperties(BindingFlags::Instance | BindingFlags::Public);
}

PropertyInfo::PropertyInfo(const Type& declaringType, detail::PropertyDescription description)
    : _declaringType(&declaringType), _description(std::move(description)) {}

const Type& PropertyInfo::PropertyType() const {
  return Type::Of(*_description.valueType);
}

void PropertyInfo::CheckTarget(const Object* target) const {
  if (_description.isStatic)
    return;
  if (target == nullptr) {
    throw TargetException(u"The instance property '" + _description.name + u"' of '" +
                          _declaringType->FullName() + u"' needs a target object.");
  }
  if (!_description.isTarget(*target)) {
    throw TargetException(u"The object of type '" + target->GetType().FullName() +
                          u"' does not match the property '" + _description.name + u"' of '" +
                          _declaringType->FullName() + u"'.");
  }
}

ObjectRef PropertyInfo::GetValue(const ObjectRef& target) const {
  CheckTarget(target.get());
  return _description.get(target.get());
}

void PropertyInfo::ReadValue(const ObjectRef& target, ValueSink& sink) const {
  CheckTarget(target.get());
  if (_description.read)
    _description.read(target.get(), sink);
  else
    sink.Take(_description.get(target.get()));
}

void PropertyInfo::SetValue(const ObjectRef& target, const ObjectRef& value) const {
  if (!_description.set) {
    throw ArgumentException(u"The property '" + _description.name + u"' of '" +
                            _declaringType->FullName() + u"' has no setter.");
  }
  CheckTarget(target.get());
  if (value == nullptr ? !_description.valueMayBeNull : !_description.isValue(*value)) {
    const std::u16string given = value == nullptr ? u"null" : value->GetType().FullName();
    throw ArgumentException(u"A value of type '" + given +
                                u"' cannot be written to the property '" + _description.name +
                                u"' of type '" + PropertyType().FullName() + u"'.",
                            u"value");
  }
  if (_description.announceChange == nullptr) {
    _description.set(target.get(), value);
    return;
  }
  // Held here: the setter and the getters are someone else's code, and may drop the reference
  // that the target was reached through.
  const ObjectRef held = target;
  const ObjectRef before = _description.get ? _description.get(held.get()) : nullptr;
  const std::uint64_t announced = _description.announcements(*held);
  _description.set(held.get(), value);
  if (_description.announcements(*held) != announced)
    return;  // the setter announced the change itself
  if (!_description.get || !Equals(before, _description.get(held.get())))
    _description.announceChange(*held, _description.name);
}

bool PropertyInfo::ShouldSerializeValue(const ObjectRef& target) const {
  CheckTarget(target.get());
  return !_description.shouldSerialize || _description.shouldSerialize(target.get());
}

std::u16string PropertyInfo::ToString() const {
  return std::u16string(PropertyType().Name()) + u" " + _description.name;
}

}  // namespace brackenmoor::platform
