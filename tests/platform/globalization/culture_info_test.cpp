// Cultures: names, gettext's fallback between them, and the order of the environment.
#include "brackenmoor/platform/globalization/culture_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "support/locale_environment.h"

namespace {

using namespace brackenmoor::platform;
using Names = std::vector<std::u16string>;

// Each level, from language and territory down to language alone, is tried with the encoding as
// written, then in its normalized spelling, then without it. A modifier outlives the territory:
// "sr@latin" comes before "sr_RS". An encoding of digits gains "iso", so "8859-1" becomes
// "iso88591".
TEST(CultureInfoTest, FallbackNamesGoFromTheMostSpecificToTheLanguage) {
  const struct {
    const char16_t* name;
    Names fallbacks;
  } cases[] = {
      {u"de", {u"de"}},
      {u"de_AT", {u"de_AT", u"de"}},
      {u"de_AT.UTF-8", {u"de_AT.UTF-8", u"de_AT.utf8", u"de_AT", u"de.UTF-8", u"de.utf8", u"de"}},
      {u"de_AT.utf8", {u"de_AT.utf8", u"de_AT", u"de.utf8", u"de"}},
      {u"sr_RS@latin", {u"sr_RS@latin", u"sr@latin", u"sr_RS", u"sr"}},
      {u"fr.8859-1", {u"fr.8859-1", u"fr.iso88591", u"fr"}},
      {u"", {}},
      {u"C", {}},
      {u"C.UTF-8", {}},
      {u"POSIX", {}},
  };
  for (const auto& c : cases) {
    const CultureInfo culture(c.name);
    EXPECT_EQ(culture.GetFallbackNames(), c.fallbacks) << ToUtf8(c.name);
    // A culture is invariant exactly when it has no names to fall back on.
    EXPECT_EQ(culture.IsInvariant(), c.fallbacks.empty()) << ToUtf8(c.name);
  }
}

TEST(CultureInfoTest, RefusesNamesThatAreNotLocaleNames) {
  for (const char16_t* name : {u"../de", u"de/../../x", u".de", u"_de", u"de:fr", u"de fr"}) {
    // The braces matter: with parentheses the statement would declare a variable called name
    // instead of constructing a culture from it.
    EXPECT_THROW(CultureInfo{name}, ArgumentException) << ToUtf8(name);
  }
}

// Sets the locale variables for one test and puts them back afterwards.
class EnvironmentTest : public testing::Test {
 protected:
  // The order must match the values array in the test below, since the two are paired by index.
  static constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  static Names Current() {
    Names names;
    for (const auto& culture : CultureInfo::CurrentUICultures())
      names.push_back(culture.Name());
    return names;
  }

 private:
  brackenmoor::testing::LocaleEnvironment _environment;
};

TEST_F(EnvironmentTest, TakesLanguageFirstThenLcAllLcMessagesAndLang) {
  // LANGUAGE is a list, and its empty entry in "de_AT:fr::nl" is skipped. If no entry is usable
  // the search goes on to LANG, but an unusable LC_ALL ends it with an empty list.
  const struct {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Names expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, {}},
      {nullptr, nullptr, nullptr, "fr_FR.UTF-8", {u"fr_FR.UTF-8"}},
      {nullptr, nullptr, "it_IT", "fr_FR", {u"it_IT"}},
      {nullptr, "es", "it_IT", "fr_FR", {u"es"}},
      {"de_AT:fr::nl", "es", "it", "fr", {u"de_AT", u"fr", u"nl"}},
      // An empty variable counts as unset; a name that is not a locale name is skipped.
      {"", "", "it", "fr", {u"it"}},
      {"../../etc:de", nullptr, nullptr, nullptr, {u"de"}},
      {"../../etc", nullptr, nullptr, "fr", {u"fr"}},
      {nullptr, "../x", nullptr, "fr", {}},
  };
  for (const auto& c : cases) {
    // All four variables are written for each row, so that none keeps a value from the row before.
    const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
    for (int i = 0; i < 4; ++i)
      brackenmoor::testing::LocaleEnvironment::Set(kVariables[i], values[i]);
    EXPECT_EQ(Current(), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST_F(EnvironmentTest, TheProgramsChoiceTakesThePlaceOfTheEnvironmentUntilReset) {
  ::setenv("LANGUAGE", "de", 1);
  CultureInfo::SetCurrentUICultures({CultureInfo(u"fr_CA"), CultureInfo(u"en")});
  EXPECT_EQ(Current(), (Names{u"fr_CA", u"en"}));
  // An empty list is a choice too: it gives no cultures at all and does not bring back "de" from
  // LANGUAGE. That takes the reset below.
  CultureInfo::SetCurrentUICultures({});
  EXPECT_EQ(Current(), Names{});
  CultureInfo::ResetCurrentUICultures();
  EXPECT_EQ(Current(), Names{u"de"});
}

}  // namespace
