// What BindingListOf<T> and OrderedSetOf<T> share: how an item of T is stored and read back,
// the check that keeps other items out, the iterator that gives typed items, and a sequence
// that boxes a range of values as it is walked.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "brackenmoor/common/detail/item_change_relay.h"
#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/core/boxing.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::common {

/// A C++ type that the typed collections hold: a value type that the platform boxes
/// (platform::Boxing) or a class derived from Object, whose items are std::shared_ptr<T>.
template <class T>
concept CollectionItemType = std::is_same_v<T, std::remove_cvref_t<T>> &&
    (platform::BoxingDefined<T> || std::derived_from<T, platform::Object>);

namespace detail {

// How a typed collection holds items of T. Every item it holds passed the check of Check(), so
// reading one back is a static downcast that checks nothing.
template <class T>
struct TypedItems;

// A value type: each item is a box of Boxing<T>::BoxType; null is refused, except for a type one
// of whose values it is (std::optional: the empty one).
template <class T>
requires platform::BoxingDefined<T>
struct TypedItems<T> {
  using Boxing = platform::Boxing<T>;
  using Element = T;                             // what the typed members take
  using Reference = typename Boxing::Reference;  // what reading an item gives
  using Owned = T;                               // what Item(index) gives

  static platform::ObjectRef ToObject(T value) { return Boxing::ToItem(std::move(value)); }
  static Reference Read(const platform::ObjectRef& item) {
    if constexpr (platform::BoxingMayBeNull<T>) {
      return platform::FromItem<T>(item.get());
    } else {
      return Boxing::FromBox(static_cast<const typename Boxing::BoxType&>(*item));
    }
  }
  static Owned Own(const platform::ObjectRef& item) { return Owned(Read(item)); }

  template <class View>
  static const platform::detail::ItemTypeCheck& Check() {
    static constexpr platform::detail::ItemTypeCheck kCheck{
        &typeid(typename Boxing::BoxType), nullptr, platform::BoxingMayBeNull<T>, &typeid(View)};
    return kCheck;
  }
};

// A class derived from Object: each item is an object of T or of a class derived from it, or
// null. Reading gives `T*` rather than `const std::shared_ptr<T>&`: the list stores
// std::shared_ptr<Object>, which is not a std::shared_ptr<T>, and reading one as the other is
// undefined; a copy of the reference as std::shared_ptr<T> would cost two atomic count changes
// per item read. Item(index) gives that copy.
template <class T>
requires(!platform::BoxingDefined<T> &&
         std::derived_from<T, platform::Object>) struct TypedItems<T> {
  using Element = std::shared_ptr<T>;
  using Reference = T*;
  using Owned = std::shared_ptr<T>;

  static platform::ObjectRef ToObject(std::shared_ptr<T> value) noexcept {
    return platform::ObjectRef(std::move(value));
  }
  static Reference Read(const platform::ObjectRef& item) noexcept { return Downcast(item.get()); }
  static Owned Own(const platform::ObjectRef& item) {
    return std::shared_ptr<T>(item, Downcast(item.get()));
  }

  template <class View>
  static const platform::detail::ItemTypeCheck& Check() {
    static constexpr platform::detail::ItemTypeCheck kCheck{&typeid(T), &Accepts, true,
                                                            &typeid(View)};
    return kCheck;
  }

 private:
  static T* Downcast(platform::Object* object) noexcept {
    // A class that derives from Object virtually is reached by dynamic_cast only.
    if constexpr (requires { static_cast<T*>(object); }) {
      return static_cast<T*>(object);
    } else {
      return dynamic_cast<T*>(object);
    }
  }
  static bool Accepts(const platform::Object& item) {
    if constexpr (std::is_same_v<T, platform::Object>) {
      return true;
    } else {
      return dynamic_cast<const T*>(&item) != nullptr;
    }
  }
};

// A read-only random-access iterator over a collection's items read as T: the collection's own
// iterator (which raises InvalidOperationException once the collection has changed), each item
// read through TypedItems<T>.
template <class T>
class TypedIterator {
  using Items = TypedItems<T>;
  using Base = platform::CollectionBase::const_iterator;

 public:
  using iterator_concept = std::random_access_iterator_tag;
  // A legacy forward iterator must give a real reference; one that gives values is an input
  // iterator there, and random-access for the ranges.
  using iterator_category =
      std::conditional_t<std::is_reference_v<typename Items::Reference>,
                         std::random_access_iterator_tag, std::input_iterator_tag>;
  using value_type = std::remove_cvref_t<typename Items::Reference>;
  using difference_type = std::ptrdiff_t;
  using reference = typename Items::Reference;

  TypedIterator() noexcept = default;
  explicit TypedIterator(Base base) noexcept : _base(base) {}

  reference operator*() const { return Items::Read(*_base); }
  reference operator[](difference_type n) const { return Items::Read(_base[n]); }

  TypedIterator& operator++() {
    ++_base;
    return *this;
  }
  TypedIterator operator++(int) { return TypedIterator(_base++); }
  TypedIterator& operator--() {
    --_base;
    return *this;
  }
  TypedIterator operator--(int) { return TypedIterator(_base--); }
  TypedIterator& operator+=(difference_type n) {
    _base += n;
    return *this;
  }
  TypedIterator& operator-=(difference_type n) {
    _base -= n;
    return *this;
  }
  friend TypedIterator operator+(TypedIterator it, difference_type n) { return it += n; }
  friend TypedIterator operator+(difference_type n, TypedIterator it) { return it += n; }
  friend TypedIterator operator-(TypedIterator it, difference_type n) { return it -= n; }
  friend difference_type operator-(const TypedIterator& a, const TypedIterator& b) noexcept {
    return a._base - b._base;
  }
  friend bool operator==(const TypedIterator& a, const TypedIterator& b) noexcept {
    return a._base == b._base;
  }
  friend std::strong_ordering operator<=>(const TypedIterator& a, const TypedIterator& b) noexcept {
    return a._base <=> b._base;
  }

 private:
  Base _base;
};

// A range whose elements a typed collection of T takes: they convert to T (a value type) or to
// std::shared_ptr<T> (a class). An IEnumerable is walked through its own enumerator instead.
template <class R, class T>
concept TypedRange =
    std::ranges::input_range<R> && std::convertible_to < std::ranges::range_reference_t<R>,
typename TypedItems<T>::Element >
    &&!std::derived_from<std::remove_cvref_t<R>, platform::IEnumerable>;

// Makes an item of an element of a range of values of T: its box.
template <class T>
struct BoxOfElement {
  template <class E>
  platform::ObjectRef operator()(E&& element) const {
    return TypedItems<T>::ToObject(static_cast<T>(std::forward<E>(element)));
  }
};

// The sequence that a typed collection's batch operation hands to the untyped one: values
// boxed as they are walked (so that a batch walks the range when the untyped operation walks
// its sequence: after SetItems's clear, for one), references to objects as they are.
template <class T, class R>
auto TypedSequence(R& range) {
  if constexpr (platform::BoxingDefined<T>) {
    return platform::RangeEnumerable<R, BoxOfElement<T>>(range);
  } else {
    return platform::RangeEnumerable<R>(range);
  }
}

// The typed members of Collection, the typed view of the library class Untyped over items of T.
// Each hands its items to Untyped's member of the same name (by virtual dispatch where that
// member is virtual), so the steps and notifications are Untyped's own; Add hands its item to
// Collection's AddOfType, which knows the item to be of T. Collection brings them in with
// using-declarations, which hide Untyped's members of those names.
template <class Collection, class Untyped, class T>
class TypedMembers {
  static_assert(CollectionItemType<T>,
                "a typed collection's T must be a value type that platform::Boxing knows (bool, "
                "char16_t, an integer, double, std::u16string, std::string) or a class derived "
                "from platform::Object");
  using Items = TypedItems<T>;
  using Element = typename Items::Element;

 public:
  /// The member types of a standard container whose items are read only.
  /// @{
  using value_type = std::remove_cvref_t<typename Items::Reference>;
  using reference = typename Items::Reference;
  using const_reference = typename Items::Reference;
  using const_iterator = TypedIterator<T>;
  using iterator = const_iterator;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  /// @}

  /// An iterator at the first item. Costs nothing; never raises.
  const_iterator begin() const noexcept { return const_iterator(Base().begin()); }
  /// An iterator past the last item. Costs nothing; never raises.
  const_iterator end() const noexcept { return const_iterator(Base().end()); }
  /// The item at `index`, read without hooks. Raises ArgumentOutOfRangeException for a position
  /// outside the collection.
  reference operator[](std::size_t index) const { return Items::Read(Base()[index]); }
  /// The item at `index` (for a class, a reference that shares the ownership of the object).
  /// Raises ArgumentOutOfRangeException for a position outside the collection.
  typename Items::Owned Item(std::int32_t index) const {
    return Items::Own(Base()[static_cast<std::size_t>(index)]);
  }

  /// Untyped::Add of `value` (boxed, for a value type).
  void Add(Element value) { Self().AddOfType(Items::ToObject(std::move(value))); }
  /// Untyped::Set of `item` (boxed, for a value type).
  void Set(Element item) { Base().Set(Items::ToObject(std::move(item))); }
  /// Untyped::Contains of `value` (boxed, for a value type).
  bool Contains(const Element& value) const { return Base().Contains(Items::ToObject(value)); }
  /// Untyped::IndexOf of `value` (boxed, for a value type).
  std::int32_t IndexOf(const Element& value) const requires requires(const Untyped& u) {
    u.IndexOf(platform::ObjectRef());
  }
  { return Base().IndexOf(Items::ToObject(value)); }
  /// Untyped::IndexOf of `value` (boxed, for a value type), which may repair what it remembers.
  std::int32_t IndexOf(const Element& value) requires(!requires(const Untyped& u) {
    u.IndexOf(platform::ObjectRef());
  }) {
    return Base().IndexOf(Items::ToObject(value));
  }
  /// Untyped::Remove of `value` (boxed, for a value type).
  void Remove(const Element& value) { Base().Remove(Items::ToObject(value)); }

  /// Untyped's batch operations over a sequence of items (each refused unless of T), over an
  /// initializer list of items of T, and over any range of them, whose values are boxed as
  /// the walk reaches them.
  /// @{
  void AddItems(const platform::IEnumerable& items) { Base().AddItems(items); }
  void AddItems(std::initializer_list<Element> items) { AddItems(TypedSequence<T>(items)); }
  template <class R>
  requires TypedRange<R, T>
  void AddItems(R&& items) { AddItems(TypedSequence<T>(items)); }
  void RemoveItems(const platform::IEnumerable& items) { Base().RemoveItems(items); }
  void RemoveItems(std::initializer_list<Element> items) { RemoveItems(TypedSequence<T>(items)); }
  template <class R>
  requires TypedRange<R, T>
  void RemoveItems(R&& items) { RemoveItems(TypedSequence<T>(items)); }
  void SetItems(const platform::IEnumerable& items) { Base().SetItems(items); }
  void SetItems(std::initializer_list<Element> items) { SetItems(TypedSequence<T>(items)); }
  template <class R>
  requires TypedRange<R, T>
  void SetItems(R&& items) { SetItems(TypedSequence<T>(items)); }
  /// @}

  /// Makes the collection pass the property changes of its items on, or stop: while on, an
  /// item that announces a change (INotifyPropertyChanged) makes the collection notify
  /// ItemChanged for the item's position, with the descriptor of the property concerned (none
  /// when the item announced that every property may have changed). The collection subscribes
  /// to the items as they come and lets them go as they leave; it holds them weakly, and ends
  /// every subscription when it stops or goes. The position of an announcing item is the one
  /// that an ordered set's index of keys remembers, found without a search; a binding list has
  /// no such index and searches its list (a time that grows with the number of items), as a set
  /// does for an item that its index does not know (one put in through `IList&`). The change is
  /// passed on on the thread that announced it, which is then the thread that uses the
  /// collection (a Qt model queues it to its own).
  void PassItemChanges(bool on) {
    if (on == (_itemChanges != nullptr))
      return;
    if (!on) {
      _itemChanges.reset();
      return;
    }
    _itemChanges = std::make_unique<ItemChangeRelay>(
        Self(), [this](const platform::ObjectRef& item) { return Self().PositionOfItem(item); },
        [this](const platform::ListChangedEventArgs& e) { Self().PassOn(e); });
  }
  /// Whether the collection passes the property changes of its items on.
  bool PassesItemChanges() const noexcept { return _itemChanges != nullptr; }

 protected:
  TypedMembers() = default;
  ~TypedMembers() = default;

 private:
  std::unique_ptr<ItemChangeRelay> _itemChanges;

  Collection& Self() noexcept { return static_cast<Collection&>(*this); }
  Untyped& Base() noexcept { return static_cast<Collection&>(*this); }
  const Untyped& Base() const noexcept { return static_cast<const Collection&>(*this); }
};

}  // namespace detail
}  // namespace brackenmoor::common
