#include <gtest/gtest.h>

#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {
namespace {

TEST(Text, Utf8RoundTripsEveryPlane) {
  const std::u16string text = u"a\u00e9\u20ac\U0001F600z";
  EXPECT_EQ(ToUtf8(text), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u""), "");
}

TEST(Text, IllFormedInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\x80", u"\uFFFD"},              // lone continuation byte
      {"\xc3", u"\uFFFD"},              // truncated sequence at the end
      {"\xc3(", u"\uFFFD("},            // truncated sequence before ASCII
      {"\xc0\xaf", u"\uFFFD"},          // overlong
      {"\xed\xa0\x80", u"\uFFFD"},      // encoded surrogate
      {"\xf4\x90\x80\x80", u"\uFFFD"},  // above U+10FFFF
      {"\xff", u"\uFFFD"},              // never valid
  };
  for (const auto& c : cases)
    EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << c.utf8;
  EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\xef\xbf\xbd");
  EXPECT_EQ(ToUtf8(std::u16string(u"\xDC00x")), "\xef\xbf\xbdx");
}

TEST(Text, NullAndEmptyStayDistinct) {
  const Text null;
  const Text empty(u"");
  EXPECT_FALSE(View(null).has_value());
  EXPECT_TRUE(View(empty).has_value());
  EXPECT_EQ(ToText(TextView(u"ab")), Text(u"ab"));
  EXPECT_EQ(ToText(std::nullopt), Text());
}

}  // namespace
}  // namespace brackenmoor::platform
