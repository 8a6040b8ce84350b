// What the collections' own surfaces offer: the list contract's members that would change a
// collection behind its own operations, or that only serve the contract, are reachable only
// through IList. Checked at compile time, for each class.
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
