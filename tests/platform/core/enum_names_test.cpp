// The names that the platform's enumerations print through ToString: every named value, values
// without a name as their number, and sets of NumberStyles flags as the platform writes them.
#include <gtest/gtest.h>

#include <string>

#include "brackenmoor/platform/component_model/list_changed_type.h"
#include "brackenmoor/platform/component_model/list_sort_direction.h"
#include "brackenmoor/platform/core/number_styles.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/dialogs/dialog_result.h"
#include "brackenmoor/platform/dialogs/message_box_buttons.h"
#include "brackenmoor/platform/dialogs/message_box_icon.h"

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

}  // namespace
