// The passkey of the typed collections: the door through which BindingListOf and OrderedSetOf
// make the untyped class that each of them is hold items of one type only.
#pragma once

namespace brackenmoor::common {

template <class T>
class BindingListOf;
template <class T>
class OrderedSetOf;

namespace detail {

// Only the typed collections can make one, so only they reach the constructors of BindingList
// and OrderedSet that take it; a class derived from one of them is of another class, and is not
// mistaken for it (ItemTypeCheck::view).
class TypedViewKey {
 private:
  template <class T>
  friend class common::BindingListOf;
  template <class T>
  friend class common::OrderedSetOf;
  TypedViewKey() = default;
};

}  // namespace detail
}  // namespace brackenmoor::common
