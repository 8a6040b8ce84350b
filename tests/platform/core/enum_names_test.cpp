// The names that the platform's enumerations print through ToString: every named value, values
// without a name as their number, and sets of NumberStyles and BindingFlags flags as the
// platform writes them; the table-driven helpers and the flag operators they are made with.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "brackenmoor/platform/component_model/list_changed_type.h"
#include "brackenmoor/platform/component_model/list_sort_direction.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/flag_operators.h"
#include "brackenmoor/platform/core/number_styles.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/dialogs/desktop_dialog_presenter.h"
#include "brackenmoor/platform/dialogs/dialog_result.h"
#include "brackenmoor/platform/dialogs/message_box_buttons.h"
#include "brackenmoor/platform/dialogs/message_box_icon.h"
#include "brackenmoor/platform/reflection/binding_flags.h"

namespace {

using namespace brackenmoor::platform;

struct Row {
  int value;
  const char16_t* name;
};

template <class Enum>
void ExpectNames(std::initializer_list<Row> rows) {
  for (const Row& row : rows)
    EXPECT_EQ(ToUtf8(ToString(static_cast<Enum>(row.value))), ToUtf8(row.name)) << row.value;
}

TEST(EnumNamesTest, EachEnumerationNamesItsValuesAndPrintsOthersAsNumbers) {
  ExpectNames<ListChangedType>({{0, u"Reset"},
                                {1, u"ItemAdded"},
                                {2, u"ItemDeleted"},
                                {3, u"ItemMoved"},
                                {4, u"ItemChanged"},
                                {5, u"5"},
                                {-1, u"-1"}});
  ExpectNames<ListSortDirection>({{0, u"Ascending"}, {1, u"Descending"}, {2, u"2"}});
  ExpectNames<MessageBoxButtons>({{0, u"OK"},
                                  {1, u"OKCancel"},
                                  {2, u"AbortRetryIgnore"},
                                  {3, u"YesNoCancel"},
                                  {4, u"YesNo"},
                                  {5, u"RetryCancel"},
                                  {6, u"6"}});
  // Names that share a value print as one of them.
  ExpectNames<MessageBoxIcon>({{0, u"None"},
                               {16, u"Error"},
                               {32, u"Question"},
                               {48, u"Warning"},
                               {64, u"Information"},
                               {17, u"17"},
                               {80, u"80"}});
  EXPECT_EQ(ToString(MessageBoxIcon::Hand), ToString(MessageBoxIcon::Stop));
  EXPECT_EQ(ToString(MessageBoxIcon::Asterisk), u"Information");
  ExpectNames<DialogResult>({{0, u"None"},
                             {1, u"OK"},
                             {2, u"Cancel"},
                             {3, u"Abort"},
                             {4, u"Retry"},
                             {5, u"Ignore"},
                             {6, u"Yes"},
                             {7, u"No"},
                             {8, u"8"},
                             {-7, u"-7"}});
}

TEST(EnumNamesTest, NumberStylesPrintsSetsOfFlagsByTheirNames) {
  ExpectNames<NumberStyles>({
      {0, u"None"},
      {1, u"AllowLeadingWhite"},
      {512, u"AllowHexSpecifier"},
      // A named set is printed by its own name.
      {7, u"Integer"},
      {111, u"Number"},
      {167, u"Float"},
      {383, u"Currency"},
      {511, u"Any"},
      {515, u"HexNumber"},
      // Other sets: the largest named sets first, the names written smallest first.
      {5, u"AllowLeadingWhite, AllowLeadingSign"},
      {15, u"Integer, AllowTrailingSign"},
      {3, u"AllowLeadingWhite, AllowTrailingWhite"},
      {519, u"AllowLeadingSign, HexNumber"},
      {1023,
       u"AllowLeadingSign, AllowTrailingSign, AllowParentheses, AllowDecimalPoint, "
       u"AllowThousands, AllowExponent, AllowCurrencySymbol, HexNumber"},
      // A flag without a name makes the whole value a number.
      {1024, u"1024"},
      {1025, u"1025"},
      {-1, u"-1"},
  });
  EXPECT_EQ(ToString(NumberStyles::Float | NumberStyles::AllowThousands), u"AllowThousands, Float");
}

TEST(EnumNamesTest, BindingFlagsPrintsSetsOfFlagsByTheirNames) {
  ExpectNames<BindingFlags>({
      {0, u"Default"},
      {0x40, u"FlattenHierarchy"},
      {0x2000, u"SetProperty"},
      {0x14, u"Instance, Public"},
      {0x3F7F,
       u"IgnoreCase, DeclaredOnly, Instance, Static, Public, NonPublic, FlattenHierarchy, "
       u"InvokeMethod, CreateInstance, GetField, SetField, GetProperty, SetProperty"},
      // 0x80 names no flag.
      {0x80, u"128"},
      {0x84, u"132"},
      {-1, u"-1"},
  });
}

// An enumeration of the test's own, with the holes and shared values that tables meet.
enum class Shade : std::uint8_t { Light = 1, Dark = 2, Both = 3, Deep = 8, Pale = 200 };

constexpr EnumName<Shade> kShadeNames[] = {
    {Shade::Light, u"Light"}, {Shade::Dark, u"Dark"}, {Shade::Both, u"Both"},
    {Shade::Deep, u"Deep"},   {Shade::Pale, u"Pale"},
};
static_assert(EnumNamesAreOrdered<Shade>(kShadeNames));
constexpr EnumName<Shade> kUnordered[] = {{Shade::Dark, u"Dark"}, {Shade::Light, u"Light"}};
static_assert(!EnumNamesAreOrdered<Shade>(kUnordered));
constexpr EnumName<Shade> kTwice[] = {{Shade::Dark, u"Dark"}, {Shade::Dark, u"Again"}};
static_assert(!EnumNamesAreOrdered<Shade>(kTwice));
static_assert(FindEnumName(Shade::Deep, kShadeNames) == u"Deep");
static_assert(!FindEnumName(static_cast<Shade>(4), kShadeNames));

TEST(EnumNamesTest, TheHelpersNameAValueOrWriteItsNumber) {
  struct Case {
    int value;
    const char16_t* name;   // EnumToString
    const char16_t* flags;  // FlagsToString
  };
  const Case cases[] = {
      {1, u"Light", u"Light"},
      {3, u"Both", u"Both"},
      {200, u"Pale", u"Pale"},
      // A character-sized value is written as a number, not as a character.
      {65, u"65", u"65"},
      // Sets: the largest named values first, the names written smallest first.
      {11, u"11", u"Both, Deep"},
      {9, u"9", u"Light, Deep"},
      {202, u"202", u"Dark, Pale"},
      // A flag that no name covers leaves the whole value a number.
      {4, u"4", u"4"},
      {12, u"12", u"12"},
      // Zero has no name here, so it is a number in both ways.
      {0, u"0", u"0"},
  };
  for (const Case& c : cases) {
    const auto value = static_cast<Shade>(c.value);
    EXPECT_EQ(ToUtf8(EnumToString(value, kShadeNames)), ToUtf8(c.name)) << c.value;
    EXPECT_EQ(ToUtf8(FlagsToString(value, kShadeNames)), ToUtf8(c.flags)) << c.value;
  }
  // Of two entries with one value the first is the name.
  EXPECT_EQ(EnumToString(Shade::Dark, kTwice), u"Dark");
  EXPECT_EQ(EnumNumber(static_cast<ListChangedType>(-7)), u"-7");
}

}  // namespace

// A flag enumeration of another namespace opts in where IsFlagEnum lives and names the
// operators where it lives itself.
namespace flag_test {
enum class Access : std::uint8_t { None = 0, Read = 1, Write = 2, Run = 4 };
using brackenmoor::platform::operator|;
using brackenmoor::platform::operator&;
using brackenmoor::platform::operator^;
using brackenmoor::platform::operator~;
using brackenmoor::platform::operator|=;
using brackenmoor::platform::operator&=;
using brackenmoor::platform::operator^=;
}  // namespace flag_test

template <>
inline constexpr bool brackenmoor::platform::IsFlagEnum<flag_test::Access> = true;

namespace {

template <class Enum>
concept HasBitOperators = requires(Enum a, Enum& r) {
  a | a;
  a& a;
  a ^ a;
  ~a;
  r |= a;
  r &= a;
  r ^= a;
};

static_assert(HasBitOperators<NumberStyles>);
static_assert(HasBitOperators<BindingFlags>);
static_assert(HasBitOperators<flag_test::Access>);
// Enumerations that are not sets of flags get no operators.
static_assert(!HasBitOperators<DialogResult>);
static_assert(!HasBitOperators<ListChangedType>);
static_assert(!HasBitOperators<Shade>);

// The operators are constant expressions and keep to the underlying type's bits.
static_assert((NumberStyles::Integer ^ NumberStyles::AllowLeadingSign) ==
              static_cast<NumberStyles>(3));
static_assert(~flag_test::Access::Read == static_cast<flag_test::Access>(0xFE));
static_assert((~BindingFlags::Default & BindingFlags::Public) == BindingFlags::Public);
static_assert(HasFlag(NumberStyles::Float, NumberStyles::AllowExponent));
static_assert(!HasFlag(NumberStyles::Float, NumberStyles::AllowThousands));
static_assert(!HasFlag(BindingFlags::Public, BindingFlags::Default));
static_assert(HasFlag(BindingFlags::Instance | BindingFlags::Public, BindingFlags::Public));

TEST(FlagOperatorsTest, CompoundFormsChangeTheirLeftSideAndGiveIt) {
  NumberStyles style = NumberStyles::None;
  (style |= NumberStyles::Integer) |= NumberStyles::AllowExponent;
  EXPECT_EQ(ToString(style), u"Integer, AllowExponent");
  style &= ~NumberStyles::AllowLeadingWhite;
  EXPECT_EQ(ToString(style), u"AllowTrailingWhite, AllowLeadingSign, AllowExponent");
  style ^= NumberStyles::AllowTrailingWhite | NumberStyles::AllowLeadingWhite;
  EXPECT_EQ(ToString(style), u"AllowLeadingWhite, AllowLeadingSign, AllowExponent");

  flag_test::Access access = flag_test::Access::Read;
  access |= flag_test::Access::Run;
  EXPECT_EQ(&(access ^= flag_test::Access::Write), &access);
  EXPECT_EQ(static_cast<int>(access), 7);
  access &= ~flag_test::Access::Write;
  EXPECT_EQ(static_cast<int>(access), 5);
}

}  // namespace

// Outside the platform's namespace and without a using-directive: what argument-dependent
// lookup finds, as in a user's own code.
namespace stream_test {

template <class T>
std::string Written(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

namespace bp = brackenmoor::platform;

TEST(EnumNamesTest, EveryEnumerationIsWrittenToAStreamByItsToString) {
  EXPECT_EQ(Written(bp::DialogResult::Yes), "Yes");
  EXPECT_EQ(Written(bp::MessageBoxButtons::YesNoCancel), "YesNoCancel");
  EXPECT_EQ(Written(bp::MessageBoxIcon::Stop), "Error");
  EXPECT_EQ(Written(bp::ListChangedType::ItemMoved), "ItemMoved");
  EXPECT_EQ(Written(bp::ListSortDirection::Descending), "Descending");
  EXPECT_EQ(Written(bp::NumberStyles::Integer | bp::NumberStyles::AllowTrailingSign),
            "Integer, AllowTrailingSign");
  EXPECT_EQ(Written(bp::BindingFlags::Instance | bp::BindingFlags::Public), "Instance, Public");
  EXPECT_EQ(Written(static_cast<bp::DialogResult>(42)), "42");
  // An enumeration of the platform without a ToString of its own is not taken.
  static_assert(!bp::NamedEnum<bp::DesktopDialogPresenter::Tool>);
}

TEST(EnumNamesTest, TextViewsAndItemsAreFoundOutsideTheirNamespaceToo) {
  EXPECT_EQ(Written(bp::TextView(u"\u00e9")), "\xc3\xa9");
  EXPECT_EQ(Written(bp::View(bp::Text(u"x"))), "x");
  EXPECT_EQ(Written(bp::Box(3)), "3");
  EXPECT_EQ(Written(bp::ObjectRef()), "");
}

}  // namespace stream_test
