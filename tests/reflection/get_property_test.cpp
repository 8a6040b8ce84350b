// ReflectionUtilities::GetProperty over a registered type's listing of properties.
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/reflection/property_info.h"
#include "support/property_types.h"

namespace brackenmoor::platform {
namespace {

using common::ReflectionUtilities;
using props::Declared;

// Looks names up on the fixture types and compares the returned pointer with the address of the
// property that Declared finds, so an equal copy would not pass. A name that matches nothing must
// give null, not an exception.
TEST(ReflectionUtilitiesGetProperty, FindsTheFirstListedPublicInstancePropertyOfThatExactName) {
  const Type& derived = Type::Of<props::Derived>();
  struct Case {
    const char* label;
    TextView name;
    // Kept as an address past the statement that fills the table, so Declared has to return a
    // reference to a lasting object.
    const PropertyInfo* expected;
  };
  // The NUL case passes its length, 5, because a view built from the bare pointer would stop at
  // four characters and match "Name".
  const std::vector<Case> cases{
      {"own", u"Name", &Declared(derived, u"Name")},
      {"inherited", u"Size", &Declared(Type::Of<props::Base>(), u"Size")},
      {"shared name: the derived one", u"Title", &Declared(derived, u"Title")},
      {"read-only", u"Id", &Declared(derived, u"Id")},
      {"not browsable", u"Tag", &Declared(derived, u"Tag")},
      {"case differs", u"name", nullptr},
      {"case differs inherited", u"SIZE", nullptr},
      {"static", u"Instances", nullptr},
      {"non-public", u"Secret", nullptr},
      {"prefix", u"Nam", nullptr},
      {"longer", u"Names", nullptr},
      {"empty", u"", nullptr},
      {"null", std::nullopt, nullptr},
      {"with a NUL", std::u16string_view(u"Name\0", 5), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ReflectionUtilities::GetProperty(derived, c.name), c.expected);
  }
  // Properties of every kind are listed alike.
  const Type& account = Type::Of<props::Account>();
  for (std::u16string_view name :
       {u"Holder", u"Limit", u"Rate", u"Tint", u"Partner", u"Temperature", u"Nickname"}) {
    const PropertyInfo* property = ReflectionUtilities::GetProperty(account, name);
    // Ends the test at a missing property, with its name in the message.
    ASSERT_NE(property, nullptr) << ToUtf8(name);
    EXPECT_EQ(property, &Declared(account, name));
  }
  EXPECT_EQ(ReflectionUtilities::GetProperty(account, u"holder"), nullptr);
  // Base and Derived both declare Title; asked on Base, the lookup gives Base's own.
  EXPECT_EQ(ReflectionUtilities::GetProperty(Type::Of<props::Base>(), u"Title"),
            &Declared(Type::Of<props::Base>(), u"Title"));
  EXPECT_EQ(ReflectionUtilities::GetProperty(Type::Of<Object>(), u"Name"), nullptr);
}

}  // namespace
}  // namespace brackenmoor::platform
