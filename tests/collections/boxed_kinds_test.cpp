// The typed collections over the value types that Boxing gains beyond the platform's boxes: an
// enumeration with names, a type of the user's own made boxable by a specialisation, and an
// optional, whose empty value is the null item.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list_of.h"
#include "brackenmoor/common/ordered_set_of.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/boxing.h"
#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/exceptions.h"

namespace shop {

enum class Coin : std::int8_t { Penny = 1, Shilling = 12 };
std::u16string ToString(Coin coin) {
  static constexpr brackenmoor::platform::EnumName<Coin> kNames[] = {{Coin::Penny, u"Penny"},
                                                                     {Coin::Shilling, u"Shilling"}};
  return brackenmoor::platform::EnumToString(coin, kNames);
}

struct Money {
  std::int64_t pence = 0;
  bool operator==(const Money&) const = default;
};

}  // namespace shop

template <>
struct brackenmoor::platform::Boxing<shop::Money> {
  using BoxType = Int64;
  using Reference = shop::Money;
  static ObjectRef ToItem(shop::Money value) { return Box(value.pence); }
  static shop::Money FromBox(const Int64& box) { return {box.Value()}; }
};

namespace brackenmoor::common {
namespace {

using platform::Box;
using shop::Coin;
using shop::Money;

TEST(TypedCollectionsOfNewKinds, AnEnumerationIsHeldAsItsBoxAndReadAsItself) {
  OrderedSetOf<Coin> coins{Coin::Penny, Coin::Shilling, Coin::Penny};
  EXPECT_EQ(std::vector<Coin>(coins.begin(), coins.end()),
            (std::vector<Coin>{Coin::Penny, Coin::Shilling}));
  EXPECT_TRUE(coins.Contains(Coin::Shilling));
  EXPECT_EQ(coins.Item(1), Coin::Shilling);
  EXPECT_EQ(coins.OrderedSet::Item(1)->ToString(), u"Shilling");
  // Its number is another item.
  EXPECT_THROW(coins.OrderedSet::Add(Box(std::int8_t{12})), platform::ArgumentException);
}

TEST(TypedCollectionsOfNewKinds, ATypeOfTheUsersOwnIsHeldInTheBoxItsBoxingNames) {
  BindingListOf<Money> prices{Money{5}, Money{7}};
  prices.Add(Money{5});
  EXPECT_EQ(prices.IndexOf(Money{7}), 1);
  EXPECT_EQ(prices[2], Money{5});
  EXPECT_TRUE(platform::Equals(prices.BindingList::Item(0), Box(std::int64_t{5})));
  // A box of the same class made elsewhere is one of its values; any other is refused.
  prices.BindingList::Add(Box(std::int64_t{9}));
  EXPECT_EQ(prices[3], Money{9});
  EXPECT_THROW(prices.BindingList::Add(Box(9)), platform::ArgumentException);
}

TEST(TypedCollectionsOfNewKinds, AnOptionalIsHeldAsItsValuesBoxesAndNullWhenEmpty) {
  BindingListOf<std::optional<std::string>> names{"Ada", std::nullopt};
  names.Add("Alan");
  EXPECT_EQ(std::vector<std::optional<std::string>>(names.begin(), names.end()),
            (std::vector<std::optional<std::string>>{"Ada", std::nullopt, "Alan"}));
  EXPECT_EQ(names.BindingList::Item(1), nullptr);
  EXPECT_TRUE(names.Contains(std::nullopt));
  // The untyped list's own rules hold: its IndexOf refuses null.
  EXPECT_THROW(names.IndexOf(std::nullopt), platform::ArgumentNullException);
  names.BindingList::Add(nullptr);
  EXPECT_EQ(names[3], std::nullopt);
  EXPECT_THROW(names.BindingList::Add(Box(1)), platform::ArgumentException);

  OrderedSetOf<std::optional<Coin>> coins{Coin::Penny, std::nullopt, std::nullopt};
  EXPECT_EQ(coins.Count(), 2);
  EXPECT_EQ(coins[1], std::nullopt);
}

}  // namespace
}  // namespace brackenmoor::common
