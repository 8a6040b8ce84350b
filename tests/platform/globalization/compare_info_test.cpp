// The current culture and the collation of texts by ICU: the environment's order, the
// program's choice, sort keys, the fast sort, and agreement with ICU's own collator.
#include "brackenmoor/platform/globalization/compare_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/globalization/culture_info.h"
#include "support/icu_order.h"
#include "support/locale_environment.h"

namespace {

using namespace brackenmoor::platform;
using brackenmoor::testing::Names;
using brackenmoor::testing::Show;
using brackenmoor::testing::SortedByIcu;

// Reduces an integer to -1, 0 or 1: for -7 the two tests give 0 and 1, so the result is -1. The
// sort key test needs this because it checks for equality, not just for the same sign.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

// Takes the list by value and sorts that copy in place, so the constant kNames can be passed again
// for each culture.
Names SortedBy(const CompareInfo& compareInfo, Names names) {
  compareInfo.Sort(std::span(names));
  return names;
}

// Names that sort differently from culture to culture and none of which tie with another.
const Names kNames{u"zebra", u"\u00e4pple", u"apple", u"Apple",      u"ab",      u"Ab", u"\u00e5r",
                   u"ar",    u"Zz",         u"aa",    u"ob",         u"\u00f6l", u"Ob", u"o-b",
                   u"10",    u"9",          u"",      u"\u00c4pple", u"b\u0308", u"x y"};

// Sets the locale variables for one test, and puts them and the program's choices back after.
class CurrentCultureTest : public testing::Test {
 protected:
  static void Set(const char* variable, const char* value) {
    brackenmoor::testing::LocaleEnvironment::Set(variable, value);
  }

 private:
  // The framework builds a new fixture for each test, so this member's lifetime brackets one test
  // body. That is why the tests can call setenv directly without undoing it.
  brackenmoor::testing::LocaleEnvironment _environment;
};

// Each row is one state of the environment. The row with "../x" in LC_ALL expects an empty name
// although LC_COLLATE holds a usable one: a variable that is set but unusable ends the search
// instead of passing it on.
TEST_F(CurrentCultureTest, TakesLcAllThenLcCollateThenLangAsTheCLibraryDoes) {
  const struct {
    const char* lcAll;
    const char* lcCollate;
    const char* lang;
    const char* others;  // LANGUAGE and LC_MESSAGES, which never count
    // The name is expected as it was written: "fr_FR.UTF-8" keeps its encoding, and "C" stays "C"
    // although it sorts as the empty name does.
    const char16_t* expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, u""},
      {nullptr, nullptr, nullptr, "it_IT", u""},
      {nullptr, nullptr, "fr_FR.UTF-8", "it_IT", u"fr_FR.UTF-8"},
      {nullptr, "sv_SE", "fr_FR", nullptr, u"sv_SE"},
      {"de_AT", "sv_SE", "fr_FR", nullptr, u"de_AT"},
      // An empty variable counts as unset; a value that is not a locale name means "C", as a
      // setting that the C library cannot use does.
      {"", "", "fr_FR", nullptr, u"fr_FR"},
      {"../x", "sv_SE", "fr_FR", nullptr, u""},
      {nullptr, "C", "fr_FR", nullptr, u"C"},
  };
  for (const auto& c : cases) {
    // All five variables are set in each row, null ones included, so that nothing left from the
    // row before can decide the result.
    Set("LC_ALL", c.lcAll);
    Set("LC_COLLATE", c.lcCollate);
    Set("LANG", c.lang);
    Set("LANGUAGE", c.others);
    Set("LC_MESSAGES", c.others);
    // Null pointers are shown as "-", since streaming a null char pointer is undefined.
    EXPECT_EQ(CultureInfo::CurrentCulture().Name(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCollate ? c.lcCollate : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST_F(CurrentCultureTest, TheProgramsChoiceHoldsUntilResetAndLeavesTheUserInterfaceAlone) {
  ::setenv("LANG", "de_DE.UTF-8", 1);
  CultureInfo::SetCurrentCulture(CultureInfo(u"sv_SE"));
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), u"sv_SE");
  // An assertion that ends the test, because the next line reads element 0.
  ASSERT_EQ(CultureInfo::CurrentUICultures().size(), 1u);
  EXPECT_EQ(CultureInfo::CurrentUICultures()[0].Name(), u"de_DE.UTF-8");

  // Now the other direction: choosing the user interface cultures must not disturb the choice made
  // for sorting.
  CultureInfo::SetCurrentUICultures({CultureInfo(u"fr")});
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), u"sv_SE");
  // Dropping one choice leaves the other: the current culture comes from LANG again, while the
  // user interface stays at "fr".
  CultureInfo::ResetCurrentCulture();
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), u"de_DE.UTF-8");
  ASSERT_EQ(CultureInfo::CurrentUICultures().size(), 1u);
  EXPECT_EQ(CultureInfo::CurrentUICultures()[0].Name(), u"fr");
}

// CompareStrings is given no culture, so the same pair changes its order as the variable changes.
// This fails if the culture is read once and kept.
TEST_F(CurrentCultureTest, TheDefaultComparisonFollowsTheCurrentCulture) {
  ::setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
  EXPECT_GT(CompareStrings(u"\u00e4pple", u"zebra"), 0);
  ::setenv("LC_COLLATE", "de_DE.UTF-8", 1);
  EXPECT_LT(CompareStrings(u"\u00e4pple", u"zebra"), 0);
  // LC_COLLATE still says German here, so a positive result shows that the program's choice
  // outranks the environment.
  CultureInfo::SetCurrentCulture(CultureInfo(u"sv"));
  EXPECT_GT(CompareStrings(u"\u00e4pple", u"zebra"), 0);
  EXPECT_EQ(CompareStrings(u"zebra", u"zebra"), 0);
}

// Checks two routes against one expected list: the library's own Sort, and std::sort driven by
// Compare. A fault in the fast sort alone would show in the first check and not in the second.
TEST(CompareInfoTest, SortsAsIcusOwnCollatorForTheCulture) {
  const struct {
    const char16_t* culture;
    // The locale ICU is asked for. The encoding is dropped, "@latin" becomes the script part
    // "Latn", and "C", the empty name and an unknown culture all go to the root, written as "".
    const char* icuLocale;
  } cases[] = {
      {u"de_DE.UTF-8", "de_DE"},
      {u"sv_SE", "sv_SE"},
      {u"da_DK.utf8", "da_DK"},
      {u"C", ""},
      {u"", ""},
      {u"xx_YY", ""},
      {u"sr_RS@latin", "sr_Latn_RS"},
  };
  for (const auto& c : cases) {
    const CompareInfo& compareInfo = CultureInfo(c.culture).CompareInfo();
    const Names expected = SortedByIcu(c.icuLocale, kNames);
    EXPECT_EQ(SortedBy(compareInfo, kNames), expected)
        << ToUtf8(c.culture) << ": " << Show(SortedBy(compareInfo, kNames));
    Names byCompare = kNames;
    // std::sort may reorder items that compare equal, so this list can match the expected one
    // reliably just because no two of kNames tie.
    std::sort(byCompare.begin(), byCompare.end(),
              [&](const auto& a, const auto& b) { return compareInfo.Compare(a, b) < 0; });
    EXPECT_EQ(byCompare, expected) << ToUtf8(c.culture);
  }
}

TEST(CompareInfoTest, TwoCulturesOrderTheSameNamesDifferently) {
  // In Swedish a-umlaut is a letter of its own after z; in German it sorts with a. In Danish
  // capitals come first where only case differs; elsewhere small letters do.
  const Names names{u"zebra", u"\u00e4pple", u"apple"};
  EXPECT_EQ(SortedBy(CultureInfo(u"de_DE").CompareInfo(), names),
            (Names{u"apple", u"\u00e4pple", u"zebra"}));
  EXPECT_EQ(SortedBy(CultureInfo(u"sv_SE").CompareInfo(), names),
            (Names{u"apple", u"zebra", u"\u00e4pple"}));
  // The letters are the same, so case alone decides. The input is already in the German order,
  // which makes the Danish result a real exchange.
  const Names tie{u"ab", u"Ab"};
  EXPECT_EQ(SortedBy(CultureInfo(u"de_DE").CompareInfo(), tie), (Names{u"ab", u"Ab"}));
  EXPECT_EQ(SortedBy(CultureInfo(u"da_DK").CompareInfo(), tie), (Names{u"Ab", u"ab"}));
}

TEST(CompareInfoTest, ComparesCaseSensitivelyAndNotByCodeUnits) {
  const CompareInfo& invariant = CultureInfo::InvariantCulture().CompareInfo();
  // By code units this would be the other way round, as "A" is 0x41 and "a" is 0x61.
  EXPECT_LT(invariant.Compare(u"a", u"A"), 0);
  EXPECT_LT(invariant.Compare(u"A", u"b"), 0);  // by code units "A" < "a" < "b" < ... "B"
  EXPECT_LT(invariant.Compare(u"B", u"c"), 0);
  EXPECT_EQ(invariant.Compare(u"same", u"same"), 0);
  EXPECT_LT(invariant.Compare(u"", u"a"), 0);
  // Null sorts first, as with the platform's String.Compare.
  EXPECT_EQ(invariant.Compare(std::nullopt, std::nullopt), 0);
  // Null and the empty text are distinct: null comes before even the empty text, and the next line
  // checks the same pair with its sides exchanged.
  EXPECT_LT(invariant.Compare(std::nullopt, u""), 0);
  EXPECT_GT(invariant.Compare(u"", std::nullopt), 0);
}

TEST(CompareInfoTest, SortKeysOrderAsTheComparisonDoes) {
  Names texts = kNames;
  // The length is given because a constructor without it would stop at the null unit and make the
  // text "a".
  texts.push_back(std::u16string(u"a\0b", 3));  // an embedded null unit
  texts.push_back(u"\xD800x");                  // a lone surrogate
  // These two texts agree in their first 5000 units and differ in the last, so a key cut short
  // anywhere would make them tie.
  texts.push_back(std::u16string(5000, u'q') + u"\u00e4");
  texts.push_back(std::u16string(5000, u'q') + u"a");
  for (const char16_t* culture : {u"sv_SE", u"de_DE", u""}) {
    const CompareInfo& compareInfo = CultureInfo(culture).CompareInfo();
    std::vector<SortKey> keys;
    for (const auto& text : texts) {
      keys.push_back(compareInfo.GetSortKey(text));
      // A key holds no zero byte, neither a terminator nor one from the text with the embedded
      // null.
      EXPECT_EQ(std::count(keys.back().KeyData().begin(), keys.back().KeyData().end(), 0), 0);
    }
    // Takes each pair in both orders and each text with itself: 24 texts give 576 comparisons per
    // culture, so equality and symmetry are covered too.
    for (std::size_t i = 0; i < texts.size(); ++i) {
      for (std::size_t j = 0; j < texts.size(); ++j) {
        EXPECT_EQ(SortKey::Compare(keys[i], keys[j]), Sign(compareInfo.Compare(texts[i], texts[j])))
            << ToUtf8(culture) << " " << i << " " << j;
        EXPECT_EQ(keys[i] < keys[j], compareInfo.Compare(texts[i], texts[j]) < 0);
      }
    }
  }
}

TEST(CompareInfoTest, SortKeepsEveryItemAndPutsEqualOnesTogether) {
  const CompareInfo& compareInfo = CultureInfo(u"de_DE").CompareInfo();
  const std::u16string_view texts[] = {u"b", u"a", u"b", u"", u"a"};
  // The result holds positions in the input, not texts. Here order[0] is 3, the place of the empty
  // text.
  const std::vector<std::size_t> order = compareInfo.GetSortedOrder(texts);
  std::vector<std::u16string_view> sorted;
  for (const std::size_t position : order)
    sorted.push_back(texts[position]);
  EXPECT_EQ(sorted, (std::vector<std::u16string_view>{u"", u"a", u"a", u"b", u"b"}));
  // Once sorted, the positions must be 0 to 4, each once. The check of the texts alone could not
  // tell the two "a" entries apart, so it would miss one position being used twice.
  std::vector<std::size_t> positions = order;
  std::sort(positions.begin(), positions.end());
  EXPECT_EQ(positions, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(compareInfo.GetSortedOrder({}).empty());

  // Items sorted by a text they hold.
  struct Entry {
    std::u16string name;
    int id;
  };
  std::vector<Entry> entries{{u"zebra", 1}, {u"\u00e4pple", 2}, {u"apple", 3}};
  // The second argument picks the text to sort by. Its return type is spelled out as a reference,
  // as the lambda would otherwise copy the name at each call.
  CultureInfo(u"sv_SE").CompareInfo().Sort(
      std::span(entries), [](const Entry& entry) -> const std::u16string& { return entry.name; });
  EXPECT_EQ(entries[0].id, 3);
  EXPECT_EQ(entries[1].id, 1);
  EXPECT_EQ(entries[2].id, 2);
}

TEST(CompareInfoTest, TheSortAgreesWithIcuOnRandomTextsInManyCultures) {
  // Letters that collate alone, letters in contractions of some cultures (ch, cs, ll, dz, ly),
  // expansions, digits and punctuation, combining marks and characters outside Latin, so that
  // both kinds of sort key and the merge between them are used.
  std::u16string alphabet =
      u"aAbBcChHsSzZyYiIlLdDnN\u00e4\u00c4\u00f6\u00d6\u00e5\u00c5\u00f8\u00d8\u00e6\u00c6\u00df"
      u"\u00fc\u00e9\u0131\u0130\u0133\u0149\u01c6\u0142\u0151\u010d\u0161\u00b7-_.: 09"
      u"\u0451\u30a2\u0308\u00a0";
  // Added on its own, because appending a literal stops at its first null unit.
  alphabet += u'\0';
  std::uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so a failure can be repeated. Unsigned
  // arithmetic wraps by definition, and the shift drops the low bits, which repeat after short
  // periods: the lowest one merely alternates.
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (const char16_t* culture :
       {u"", u"de_DE", u"sv_SE", u"da_DK", u"fr_CA", u"cs_CZ", u"hu_HU", u"es_ES", u"tr_TR",
        u"lt_LT", u"ru_RU", u"ja_JP", u"vi_VN", u"cy_GB", u"el_GR", u"zh_CN"}) {
    const CompareInfo& compareInfo = CultureInfo(culture).CompareInfo();
    for (int round = 0; round < 20; ++round) {
      Names texts(300);
      for (auto& text : texts) {
        // The length, 0 to 7, is drawn once before the loop. Such short texts make ties and empty
        // entries likely among the 300.
        for (std::uint32_t n = next() % 8; n > 0; --n)
          text += alphabet[next() % alphabet.size()];
      }
      const Names sorted = SortedBy(compareInfo, texts);
      // Comparing neighbours is enough if the order is transitive. Equal neighbours are allowed,
      // as texts may tie.
      for (std::size_t i = 1; i < sorted.size(); ++i) {
        ASSERT_LE(compareInfo.Compare(sorted[i - 1], sorted[i]), 0)
            << ToUtf8(culture) << ": " << ToUtf8(sorted[i - 1]) << " before " << ToUtf8(sorted[i]);
      }
      // Order alone would also pass if texts were lost or repeated, so both lists are sorted by
      // code units and must then be identical.
      Names expected = texts, actual = sorted;
      std::sort(expected.begin(), expected.end());
      std::sort(actual.begin(), actual.end());
      ASSERT_EQ(actual, expected) << ToUtf8(culture);
    }
  }
}

TEST(CompareInfoTest, MakesOneCollationPerLocaleAndFallsBackToTheRoot) {
  // The CultureInfo is a temporary that ends with this line, so the collation must live outside it
  // for the checks below.
  const CompareInfo& austrian = CultureInfo(u"de_AT").CompareInfo();
  EXPECT_EQ(&austrian, &CultureInfo(u"de_AT.UTF-8").CompareInfo());
  // The encoding and "@euro" do not affect the collation, so the same object comes back, unlike
  // "@latin" below, which changes the locale's name.
  EXPECT_EQ(&austrian, &CompareInfo::GetCompareInfo(CultureInfo(u"de_AT.utf8@euro")));
  EXPECT_EQ(austrian.Name(), "de_AT");
  EXPECT_NE(&austrian, &CultureInfo(u"de_DE").CompareInfo());
  EXPECT_EQ(CultureInfo(u"sr_RS@latin").CompareInfo().Name(), "sr_Latn_RS");
  const CompareInfo& root = CultureInfo(u"C.UTF-8").CompareInfo();
  EXPECT_EQ(root.Name(), "");
  EXPECT_EQ(&root, &CultureInfo(u"POSIX").CompareInfo());
  EXPECT_EQ(&root, &CultureInfo::InvariantCulture().CompareInfo());
  // A culture that ICU does not know is no error: it sorts by the root collation.
  const CompareInfo& unknown = CultureInfo(u"xx_YY").CompareInfo();
  // Compares the resulting orders, not the addresses: an unknown culture may have an object of its
  // own as long as it sorts like the root.
  EXPECT_EQ(SortedBy(unknown, kNames), SortedBy(root, kNames));
}

TEST(CompareInfoConcurrencyTest, ThreadsShareOneCollationPerCultureAndAgree) {
  const char16_t* cultures[] = {u"nb_NO", u"fi_FI", u"cs_CZ", u"pl_PL"};
  // Both outer vectors get their full size before a thread starts. Each thread then writes to its
  // own element t, so no lock is needed.
  std::vector<std::vector<const CompareInfo*>> made(8);
  std::vector<std::vector<Names>> sorted(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < made.size(); ++t) {
    // The index is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        for (const char16_t* culture : cultures) {
          const CompareInfo& compareInfo = CultureInfo(culture).CompareInfo();
          // The first round is recorded, as that is when the threads may race to make a collation.
          // The later rounds repeat the lookups and sorts under load.
          if (round == 0)
            made[t].push_back(&compareInfo);
          Names names = SortedBy(compareInfo, kNames);
          EXPECT_EQ(compareInfo.Compare(names.front(), names.back()), -1);
          if (round == 0)
            sorted[t].push_back(std::move(names));
        }
      }
    });
  }
  // Joining comes before the results are read, and before the vectors the threads refer to go out
  // of scope.
  for (auto& thread : threads)
    thread.join();
  for (std::size_t t = 1; t < made.size(); ++t) {
    // Equal pointers mean that the threads were given the same objects, not merely equal ones.
    EXPECT_EQ(made[t], made[0]);
    EXPECT_EQ(sorted[t], sorted[0]);
  }
}

}  // namespace
