/*
 * Checks that a _stored literal gives back its text, that equal literals share one string object
 * even across threads, and that the text is absent from the built module. The first two go through
 * the literal operator, the third scans the module's bytes, and the last compares EncipheredText
 * units directly.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/core/text.h"
#include "detail/stored_literal.h"
#include "literals.h"
#include "support/module_bytes.h"

namespace brackenmoor::common::detail {
namespace {

using namespace literals;

TEST(StoredLiteral, DeciphersToItsTextOnceForEveryCaller) {
  EXPECT_EQ(u"plain"_stored, u"plain");
  EXPECT_EQ(u""_stored, u"");
  EXPECT_EQ(u"\u00e9\U0001F600\uFFFF"_stored, u"\u00e9\U0001F600\uFFFF");
  // Two separate literals with equal text must yield one object, so addresses are compared.
  EXPECT_EQ(&u"same"_stored, &u"same"_stored);

  std::vector<const std::u16string*> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen)
    threads.emplace_back([&slot] { slot = &u"threads"_stored; });
  // The joins make every slot's write visible before the reads below.
  for (auto& thread : threads)
    thread.join();
  for (const auto* text : seen)
    EXPECT_EQ(text, seen.front());
  EXPECT_EQ(*seen.front(), u"threads");
}

TEST(StoredLiteral, ItsTextDoesNotAppearInTheBuiltModule) {
  const std::u16string& text = literals_probe::ProbeText();
  ASSERT_EQ(text, u"Probe: wolves howl at the lilac moon");
  const std::string module = brackenmoor::testing::ReadModule(LITERALS_MODULE_PATH);
  // An empty module would let the scan pass without checking anything.
  ASSERT_FALSE(module.empty());
  // The whole text, and any run of eight characters of it, in UTF-8 and in UTF-16.
  for (std::size_t i = 0; i + 8 <= text.size(); ++i) {
    // The 36-character text gives 29 pieces, starting at 0 through 28.
    const auto piece = std::u16string_view(text).substr(i, 8);
    EXPECT_FALSE(brackenmoor::testing::ModuleHolds(module, piece)) << i;
  }
}

TEST(StoredLiteral, EqualTextsEncipherAlikeAndDifferentTextsDiffer) {
  constexpr EncipheredText<4> a(u"abc");
  constexpr EncipheredText<4> b(u"abc");
  constexpr EncipheredText<4> c(u"abd");
  // The size 4 counts the terminator, which these three-unit views leave out.
  EXPECT_EQ(std::u16string_view(a.units, 3), std::u16string_view(b.units, 3));
  EXPECT_NE(std::u16string_view(a.units, 3), std::u16string_view(c.units, 3));
  EXPECT_NE(std::u16string_view(a.units, 3), u"abc");
}

}  // namespace
}  // namespace brackenmoor::common::detail
