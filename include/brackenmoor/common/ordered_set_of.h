// OrderedSetOf<T>: an OrderedSet whose items are all of the C++ type T, with typed members.
#pragma once

#include <initializer_list>
#include <ranges>

#include "brackenmoor/common/detail/typed_items.h"
#include "brackenmoor/common/detail/typed_view_key.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/core/enumerable.h"

namespace brackenmoor::common {

/// An OrderedSet that holds items of one C++ type T only, read and written as T:
///
///   OrderedSetOf<int> numbers{1, 2, 2, 3};     // 1, 2, 3
///   numbers.Add(2);                             // present: ignored
///   for (int n : numbers) ...                   // no Unbox
///
///   OrderedSetOf<Person> people;                // items are std::shared_ptr<Person>
///   people.Add(std::make_shared<Person>());
///   for (Person* p : people) ...
///
/// T is a value type that the platform boxes (platform::Boxing: bool, char16_t, integers,
/// double, std::u16string, and std::string as a UTF-8 text held as a boxed text), or a class
/// derived from Object. The set *is* an OrderedSet: one object, one list, one key index, one
/// notification path, so everything that takes an OrderedSet (or a BindingCollectionBase, an
/// IList, an IBindingList) takes it, and every member of OrderedSet behaves as it does there.
/// Values are the same when their boxes are equal (for double, NaN equals NaN and 0 equals -0),
/// objects by their Equals, as in OrderedSet.
///
/// The typed members (Add, Set, Contains, IndexOf, Remove, Item, the batch operations over
/// initializer lists and ranges of T) box a value and hand it to OrderedSet's member of the
/// same name, so they cost what that member costs, plus the boxing (a lookup by Contains boxes
/// its probe, as an untyped caller does). They hide OrderedSet's members of those names, which
/// stay reachable through `OrderedSet&`.
///
/// Every item put in, through any door (OrderedSet's members, `IList&`, the batch operations
/// over sequences of items), is checked by the set before any hook sees it and before its key is
/// asked for: an item of another type raises ArgumentException naming T's type, and is not
/// stored; a null item raises ArgumentNullException for a value type and is accepted for a class.
/// A hook or an override of OnValidate cannot let another item in, so the typed view never meets
/// one. Contains, IndexOf and Remove of an item of another type find nothing.
///
/// Reading: iteration, operator[] and the iterators' operator[] give `const T&` for a value held
/// as T itself (valid while its item is held), T by value for one held otherwise (std::string is
/// converted from the boxed UTF-16 text at each read), and `T*` for a class: the set stores
/// std::shared_ptr<Object>, which is not a std::shared_ptr<T>, so a `const std::shared_ptr<T>&`
/// cannot be given without a copy (two atomic count changes per read) or an unsound cast.
/// Item(index) gives an owning std::shared_ptr<T>. Reading a box is a static downcast that
/// checks nothing, since only checked items get in. Iterators raise InvalidOperationException
/// once the set has changed, as OrderedSet's do.
///
/// A set of exactly this class is as fast as an OrderedSet: its hooks and keys are OrderedSet's,
/// and the set knows it; a class derived from it (with a GetKey of its own, say) runs every hook
/// and asks GetKey, as one derived from OrderedSet does.
template <class T>
class OrderedSetOf : public OrderedSet,
                     public detail::TypedMembers<OrderedSetOf<T>, OrderedSet, T> {
  using Members = detail::TypedMembers<OrderedSetOf<T>, OrderedSet, T>;
  using Items = detail::TypedItems<T>;
  using Element = typename Items::Element;

 public:
  using typename Members::const_iterator;
  using typename Members::const_reference;
  using typename Members::difference_type;
  using typename Members::iterator;
  using typename Members::reference;
  using typename Members::size_type;
  using typename Members::value_type;

  /// An empty set.
  OrderedSetOf() : OrderedSet(detail::TypedViewKey(), Check()) {}
  /// A set holding the items of `items` in order, each once (the first of equal items stays).
  /// It is filled as OrderedSet's constructors fill a set: the keys are OrderedSet's own, and a
  /// derived class's hooks are not called for these items.
  OrderedSetOf(std::initializer_list<Element> items)
      : OrderedSet(detail::TypedViewKey(), Check(), detail::TypedSequence<T>(items)) {}
  /// A set holding the items of the range `items`, filled as the initializer-list constructor
  /// says.
  template <class R>
  requires detail::TypedRange<R, T>
  explicit OrderedSetOf(R&& items)
      : OrderedSet(detail::TypedViewKey(), Check(), detail::TypedSequence<T>(items)) {}
  /// A set holding the items of the sequence `items`, filled as the initializer-list
  /// constructor says; an item not of T raises ArgumentException.
  explicit OrderedSetOf(const platform::IEnumerable& items)
      : OrderedSet(detail::TypedViewKey(), Check(), items) {}

  using Members::Add;
  using Members::AddItems;
  using Members::begin;
  using Members::Contains;
  using Members::end;
  using Members::IndexOf;
  using Members::Item;
  using Members::operator[];
  using Members::PassesItemChanges;
  using Members::PassItemChanges;
  using Members::Remove;
  using Members::RemoveItems;
  using Members::Set;
  using Members::SetItems;

 private:
  friend Members;

  // The position of `item`, by identity: the one that the set's index of keys remembers; -1
  // for an item that the index does not know.
  std::int32_t PositionOfItem(const platform::ObjectRef& item) {
    const std::int32_t index = OrderedSet::IndexOf(item);
    return index >= 0 && static_cast<const platform::CollectionBase&>(*this).begin()[index] == item
               ? index
               : -1;
  }
  // Notifies a change found by the relay of item changes.
  void PassOn(const platform::ListChangedEventArgs& e) { this->OnListChanged(e); }

  // OrderedSet::Add of `item`, an item of T.
  void AddOfType(const platform::ObjectRef& item) { OrderedSet::Add(item); }

  static const platform::detail::ItemTypeCheck& Check() {
    return Items::template Check<OrderedSetOf>();
  }
};

static_assert(std::ranges::random_access_range<const OrderedSetOf<int>>);

}  // namespace brackenmoor::common
