// What the collections' own surfaces offer: the list contract's members that would change a
// collection behind its own operations, or that only serve the contract, are reachable only
// through IList; and a class that a user derives from a collection reaches its hooks, but not
// the engine behind the list base. Checked at compile time, for each class.
#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <span>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_collection_base.h"
#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/collections/list.h"
#include "brackenmoor/platform/core/box.h"
#include "support/collection_recorders.h"

namespace brackenmoor::common::testing {
namespace {

using platform::Box;
using platform::CollectionBase;
using platform::IBindingList;
using platform::IList;

template <class T>
concept HasSetItem = requires(T& t, ObjectRef x) {
  t.SetItem(0, x);
};
template <class T>
concept HasInsert = requires(T& t, ObjectRef x) {
  t.Insert(0, x);
};
template <class T>
concept HasAddGivingPosition = requires(T& t, ObjectRef x) {
  { t.Add(x) } -> std::same_as<std::int32_t>;
};
template <class T>
concept HasCopyTo = requires(const T& t, std::span<ObjectRef> array) {
  t.CopyTo(array, 0);
};
template <class T>
concept HasIsReadOnly = requires(const T& t) {
  t.IsReadOnly();
};
template <class T>
concept HasIsFixedSize = requires(const T& t) {
  t.IsFixedSize();
};
template <class T>
concept HasAllowNew = requires(const T& t) {
  t.AllowNew();
};
template <class T>
concept HasAddNew = requires(T& t) {
  t.AddNew();
};

template <class T>
constexpr bool kHidesTheListContract =
    !HasSetItem<T> && !HasInsert<T> && !HasAddGivingPosition<T> && !HasCopyTo<T> &&
    !HasIsReadOnly<T> && !HasIsFixedSize<T>;

// The checks can tell: through the contracts every member is there.
static_assert(HasSetItem<IList> && HasInsert<IList> && HasAddGivingPosition<IList> &&
              HasCopyTo<IList> && HasIsReadOnly<IList> && HasIsFixedSize<IList>);
static_assert(HasSetItem<IBindingList> && HasAllowNew<IBindingList> && HasAddNew<IBindingList>);

class DerivedSet : public OrderedSet {};
class DerivedList : public BindingList {};

static_assert(kHidesTheListContract<CollectionBase>);
static_assert(kHidesTheListContract<BindingCollectionBase>);
static_assert(kHidesTheListContract<BindingList>);
static_assert(kHidesTheListContract<OrderedSet>);
static_assert(kHidesTheListContract<DerivedSet>);
static_assert(kHidesTheListContract<DerivedList>);
static_assert(!HasAllowNew<OrderedSet> && !HasAddNew<BindingList>);

// The collections' own operations stay where they were.
template <class T>
concept HasOwnAdd = requires(T& t, ObjectRef x) {
  { t.Add(x) } -> std::same_as<void>;
};
template <class T>
concept HasOwnReads = requires(T& t, ObjectRef x) {
  { t.Contains(x) } -> std::same_as<bool>;
  { t.IndexOf(x) } -> std::same_as<std::int32_t>;
  t.Remove(x);
  t.Item(0);
  t.GetItems();
  t.Clear();
  t.Count();
};
static_assert(HasOwnAdd<BindingList> && HasOwnAdd<OrderedSet>);
static_assert(HasOwnReads<BindingList> && HasOwnReads<OrderedSet>);

// The door to the list base's engine, named through a template parameter so that each row below
// is a substitution of its own, false when the name is out of reach.
template <class>
struct DoorOf {
  using type = platform::detail::ListEngine;
};

// A class that a user derives from `Base`. The requires-expressions are evaluated inside it, where
// the protected members of its bases are in reach, through an object of its own type (`Self`).
template <class Base>
class UserDerived : public Base {
 public:
  // What the list base offers a derived class: the list, its items and the hooks.
  template <class Self>
  static constexpr bool kReachesTheFace = requires(Self& self, const Self& read, ObjectRef x) {
    { self.List() } -> std::same_as<IList&>;
    { read.List() } -> std::same_as<const IList&>;
    { read.InnerList() } -> std::same_as<std::span<const ObjectRef>>;
    self.OnValidate(x);
    self.OnInsert(0, x);
    self.OnInsertComplete(0, x);
    self.OnRemove(0, x);
    self.OnRemoveComplete(0, x);
    self.OnSet(0, x, x);
    self.OnSetComplete(0, x, x);
    self.OnClear();
    self.OnClearComplete();
    self.Clear();
    self.RemoveAt(0);
    read.Count();
  };

  // The engine's members, one row each: through the class, and through the engine's door.
  template <class Self>
  static constexpr std::array kReachesTheEngine = {requires(const Self& read){read.Version();
}, requires(Self& self) {
  self.ChangesArePlain();
}
, requires(Self& self) {
  self.MakeRoomForAppend();
}
, requires(Self& self) {
  self.RemovePlainlyAt(0);
}
, requires(Self& self) {
  self.TakeOut(0);
}
, requires(Self& self, ObjectRef x) {
  self.AddItem(x);
}
, requires(const Self& read) {
  read.ItemAt(0);
}
, requires(const Self& read, ObjectRef x) {
  read.IndexOfItem(x, 0);
}
, requires(const Self& read, ObjectRef x) {
  read.PositionOfObject(x.get(), 0);
}
, requires(Self& self, ObjectRef x, bool intact) {
  self.RemoveItem(x, 0, intact);
}
, requires(Self& self) {
  self.SetCompletionIdle(true);
}
, requires(const Self& read, ObjectRef x) {
  read.Release(x);
}
, requires(const Self& read) {
  read.HooksKnown();
}
, requires(Self& self) {
  self.LearnHooks();
}
, requires {
  Self::ThrowChangedByCallback();
}
, requires(const Self& read) {
  typename Self::ChangeScope;
}
, requires(const Self& read) {
  typename Self::CallOutScope;
}
, requires(const Self& read) {
  read._state;
}
, requires(const Self& read) {
  DoorOf<Self>::type::Version(read);
}
, requires(Self& self, ObjectRef x) {
  DoorOf<Self>::type::AddItem(self, x);
}
, requires(Self& self) {
  DoorOf<Self>::type::ChangesArePlain(self);
}
, requires(const Self& read) {
  DoorOf<Self>::type::HooksKnown(read);
}
, requires(Self& self) {
  DoorOf<Self>::type::TakeOut(self, 0);
}
, requires {
  typename DoorOf<Self>::type::ChangeScope;
}
, requires {
  typename DoorOf<Self>::type::CallOutScope;
}
,
    // Without the table, no class can say whose hooks it has.
    requires {
  typename DoorOf<Self>::type::HookTable;
}
,
    // Without the key, no class can override the engine's private virtual members.
    requires {
  typename DoorOf<Self>::type::Key;
}
,
};  // namespace

private:
// The door to the engine, named dependently so that each row is a substitution of its own.
template <class>
using Door = platform::detail::ListEngine;
};  // namespace brackenmoor::common::testing

template <class Base>
constexpr bool ReachesTheFace() {
  return UserDerived<Base>::template kReachesTheFace<UserDerived<Base>>;
}
template <class Base>
constexpr bool ReachesTheEngine() {
  return std::ranges::any_of(UserDerived<Base>::template kReachesTheEngine<UserDerived<Base>>,
                             [](bool reached) { return reached; });
}

static_assert(ReachesTheFace<CollectionBase>() && !ReachesTheEngine<CollectionBase>());
static_assert(ReachesTheFace<BindingCollectionBase>() &&
              !ReachesTheEngine<BindingCollectionBase>());
static_assert(ReachesTheFace<BindingList>() && !ReachesTheEngine<BindingList>());
static_assert(ReachesTheFace<OrderedSet>() && !ReachesTheEngine<OrderedSet>());

// What the library's classes add to the face: OnListChanged, and the set's keys.
template <class Base>
class UserNotifier : public Base {
 public:
  template <class Self>
  static constexpr bool kReachesOnListChanged = requires(Self& self) {
    self.OnListChanged(platform::ListChangedEventArgs(platform::ListChangedType::Reset, 0));
  };
  template <class Self>
  static constexpr bool kReachesTheKeys = requires(const Self& read, ObjectRef x) {
    { Self::NullKey() } -> std::same_as<const ObjectRef&>;
    { read.GetKey(x) } -> std::same_as<ObjectRef>;
  };
};
static_assert(UserNotifier<BindingList>::kReachesOnListChanged<UserNotifier<BindingList>>);
static_assert(UserNotifier<OrderedSet>::kReachesOnListChanged<UserNotifier<OrderedSet>>);
static_assert(UserNotifier<OrderedSet>::kReachesTheKeys<UserNotifier<OrderedSet>>);
static_assert(!UserNotifier<BindingList>::kReachesTheKeys<UserNotifier<BindingList>>);

TEST(SurfaceTest, TheHiddenMembersStillAnswerThroughIList) {
  OrderedSet set{Box(1)};
  IList& list = set;
  EXPECT_EQ(list.Add(Box(2)), 1);
  list.Insert(0, Box(3));
  list.SetItem(0, Box(4));
  std::vector<ObjectRef> copy(3);
  list.CopyTo(copy, 0);
  EXPECT_THAT(Texts(copy), ::testing::ElementsAre("4", "1", "2"));
  EXPECT_FALSE(list.IsReadOnly());
  EXPECT_FALSE(list.IsFixedSize());
  // They went round the key index, as changes through the contract do.
  EXPECT_FALSE(set.Contains(Box(2)));
}

}  // namespace
}  // namespace brackenmoor::common::testing
