// BindingListOf<T>: a BindingList whose items are all of the C++ type T, with typed members.
#pragma once

#include <initializer_list>
#include <ranges>
#include <typeinfo>
#include <utility>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/detail/typed_items.h"
#include "brackenmoor/common/detail/typed_view_key.h"
#include "brackenmoor/platform/core/enumerable.h"

namespace brackenmoor::common {

/// A BindingList that holds items of one C++ type T only, read and written as T:
///
///   BindingListOf<int> numbers{3, 1, 3};       // 3, 1, 3
///   numbers.Add(4);
///   for (int n : numbers) ...                   // no Unbox
///
///   BindingListOf<Person> people;               // items are std::shared_ptr<Person>
///   people.Add(std::make_shared<Person>());
///   for (Person* p : people) ...                // null items allowed
///
/// T is a value type that the platform boxes (platform::Boxing: bool, char16_t, integers,
/// double, std::u16string, and std::string as a UTF-8 text held as a boxed text), or a class
/// derived from Object. The list *is* a BindingList: one object, one list, one notification path,
/// so everything that takes a BindingList (or a BindingCollectionBase, an IList, an
/// IBindingList) takes it, and every member of BindingList behaves as it does there.
///
/// The typed members (Add, Set, Contains, IndexOf, Remove, Item, the batch operations over
/// initializer lists and ranges of T) box a value and hand it to BindingList's member of the
/// same name by virtual dispatch, so a class derived from this one that replaces BindingList::Add
/// sees the typed adds too; they cost what that member costs, plus the boxing. They hide
/// BindingList's members of those names, which stay reachable through `BindingList&`.
///
/// Every item put in, through any door (BindingList's members, `IList&`, the batch operations
/// over sequences of items), is checked by the list before any hook sees it: an item of another
/// type raises ArgumentException naming T's type, and is not stored; a null item raises
/// ArgumentNullException for a value type and is accepted for a class. A hook or an override of
/// OnValidate cannot let another item in, so the typed view never meets one.
///
/// Reading: iteration, operator[] and the iterators' operator[] give `const T&` for a value held
/// as T itself (valid while its item is held), T by value for one held otherwise (std::string is
/// converted from the boxed UTF-16 text at each read), and `T*` for a class: the list stores
/// std::shared_ptr<Object>, which is not a std::shared_ptr<T>, so a `const std::shared_ptr<T>&`
/// cannot be given without a copy (two atomic count changes per read) or an unsound cast.
/// Item(index) gives an owning std::shared_ptr<T>. Reading a box is a static downcast that
/// checks nothing, since only checked items get in. Iterators raise InvalidOperationException
/// once the list has changed, as BindingList's do.
///
/// A list of exactly this class is as fast as a BindingList: its hooks are BindingList's, and the
/// list knows it; a class derived from it runs every hook, as one derived from BindingList does.
template <class T>
class BindingListOf : public BindingList,
                      public detail::TypedMembers<BindingListOf<T>, BindingList, T> {
  using Members = detail::TypedMembers<BindingListOf<T>, BindingList, T>;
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

  /// An empty list.
  BindingListOf() : BindingList(detail::TypedViewKey(), Check()) {}
  /// A list holding `items` in order, duplicates (and, for a class, null items) included. It is
  /// filled as BindingList's constructors fill a list: a derived class's Add and hooks are not
  /// called for these items.
  BindingListOf(std::initializer_list<Element> items)
      : BindingList(detail::TypedViewKey(), Check(), detail::TypedSequence<T>(items)) {}
  /// A list holding the items of the range `items`, filled as the initializer-list constructor
  /// says.
  template <class R>
  requires detail::TypedRange<R, T>
  explicit BindingListOf(R&& items)
      : BindingList(detail::TypedViewKey(), Check(), detail::TypedSequence<T>(items)) {}
  /// A list holding the items of the sequence `items`, filled as the initializer-list
  /// constructor says; an item not of T raises ArgumentException.
  explicit BindingListOf(const platform::IEnumerable& items)
      : BindingList(detail::TypedViewKey(), Check(), items) {}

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

  // A binding list has no lookup of positions: the relay searches the list.
  static std::int32_t PositionOfItem(const platform::ObjectRef&) noexcept { return -1; }

  // Notifies a change found by the relay of item changes.
  void PassOn(const platform::ListChangedEventArgs& e) { this->OnListChanged(e); }

  // BindingList::Add of `item`, an item of T, by virtual dispatch. A list of exactly this class
  // replaces no member of BindingList, and the item is of T by its type: the append then needs
  // neither the dispatch nor the list's check of the item. (A type whose information was copied
  // into another module is not recognised, and dispatched.)
  void AddOfType(platform::ObjectRef item) {
    if (&typeid(*this) == &typeid(BindingListOf))
      AddAccepted(detail::TypedViewKey(), std::move(item));
    else
      static_cast<BindingList&>(*this).Add(std::move(item));
  }

  static const platform::detail::ItemTypeCheck& Check() {
    return Items::template Check<BindingListOf>();
  }
};

static_assert(std::ranges::random_access_range<const BindingListOf<int>>);

}  // namespace brackenmoor::common
