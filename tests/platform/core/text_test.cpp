/*
 * Converts text between UTF-8 and UTF-16 and checks what happens to ill-formed input, null and
 * embedded NULs. There are two policies: FromUtf8 and ToUtf8 put in a replacement character, while
 * FromUtf8Strict and the implicit conversion to TextView throw an ArgumentException. Most checks
 * of that conversion pass their argument through one small function, so it happens at a call, as
 * it would for an API that takes a TextView. Null is kept apart from empty throughout, up to
 * writing to a stream, where both leave no characters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {
namespace {

TEST(Text, Utf8RoundTripsEveryPlane) {
  // One character for each UTF-8 length from one to four bytes, then z: 11 bytes against 6 UTF-16
  // units, as the last but one is a surrogate pair.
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
  // A whole bad sequence gives one replacement character, not one for each byte: F4 90 80 80 gives
  // one. Decoding then goes on with the next character, so the '(' after a cut-off C3 is kept and
  // not swallowed as its second byte.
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
  // A default Text is null, and only one made from a text, even an empty one, has a value.
  const Text null;
  const Text empty(u"");
  EXPECT_FALSE(View(null).has_value());
  EXPECT_TRUE(View(empty).has_value());
  EXPECT_EQ(ToText(TextView(u"ab")), Text(u"ab"));
  EXPECT_EQ(ToText(std::nullopt), Text());
}

// What a function that takes a TextView receives: its text, or "<null>".
std::u16string Received(TextView text) {
  // The result is a copy, so it stays valid after the call, when the argument and anything
  // converted for it are gone. The marker keeps null apart from an empty text in the checks.
  return text ? std::u16string(*text) : u"<null>";
}

// The ill-formed UTF-8 sequences that FromUtf8 replaces and FromUtf8Strict and TextView refuse,
// each between two well-formed characters, with the offset of the first byte at fault.
struct BadSequence {
  std::string_view utf8;
  // Counted in bytes to the start of the bad sequence, not to where decoding stopped. In the
  // fourth row the two bytes of U+00E9 fill 0 and 1, so the fault is at 2, the lead byte E2,
  // though the missing byte would be at 4.
  std::size_t offset;
  const char* what;
};
// A hex escape takes in every hex digit that follows it, so the character after the bad bytes must
// not be one; z and '(' end the escape.
constexpr BadSequence kBadSequences[] = {
    {"a\x80z", 1, "lone continuation byte"},
    {"a\xc3", 1, "truncated two-byte sequence at the end"},
    {"a\xc3(z", 1, "truncated two-byte sequence before ASCII"},
    {"\xc3\xa9\xe2\x82z", 2, "truncated three-byte sequence"},
    {"a\xf0\x9f\x98", 1, "truncated four-byte sequence at the end"},
    {"a\xc0\xafz", 1, "overlong two-byte form"},
    {"a\xe0\x80\xafz", 1, "overlong three-byte form"},
    {"a\xf0\x80\x80\xafz", 1, "overlong four-byte form"},
    {"a\xed\xa0\x80z", 1, "encoded high surrogate"},
    {"a\xed\xbf\xbfz", 1, "encoded low surrogate"},
    {"a\xf4\x90\x80\x80z", 1, "above U+10FFFF"},
    {"a\xf8\x88\x80\x80\x80z", 1, "five-byte form"},
    {"a\xfez", 1, "byte 0xFE"},
    {"a\xffz", 1, "byte 0xFF"},
};

TEST(Text, StrictConversionRefusesEachIllFormedSequenceThatTheLenientOneReplaces) {
  for (const BadSequence& bad : kBadSequences) {
    SCOPED_TRACE(bad.what);
    EXPECT_NE(FromUtf8(bad.utf8).find(u'\uFFFD'), std::u16string::npos);
    try {
      FromUtf8Strict(bad.utf8);
      ADD_FAILURE() << "no error";
    } catch (const ArgumentException& error) {
      // The space after the number is part of the search, so that offset 1 does not match a
      // message that names byte 10.
      EXPECT_NE(std::string(error.what()).find("byte " + std::to_string(bad.offset) + " "),
                std::string::npos)
          << error.what();
    }
    EXPECT_THROW(Received(bad.utf8), ArgumentException);
    EXPECT_THROW(Received(std::string(bad.utf8)), ArgumentException);
    // Copied byte by byte, as a std::u8string cannot be made directly from char data.
    const std::u8string u8(bad.utf8.begin(), bad.utf8.end());
    EXPECT_THROW(Received(u8), ArgumentException);
  }
  EXPECT_THROW(Received("ok \xff"), ArgumentException);
  EXPECT_THROW(Received(u8"ok \xff"), ArgumentException);
}

TEST(Text, StrictAndLenientConversionsAgreeOnWellFormedUtf8) {
  // EF BB BF is a byte order mark, which must come through as an ordinary character and not be
  // dropped. F4 8F BF BF is U+10FFFF, the highest code point. The last text gives its length, or
  // it would end at the NUL.
  const std::string_view texts[] = {"", "plain", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z",
                                    "\xef\xbb\xbf\xf4\x8f\xbf\xbf", std::string_view("a\0b", 3)};
  for (std::string_view text : texts) {
    EXPECT_EQ(FromUtf8Strict(text), FromUtf8(text)) << text;
    EXPECT_EQ(ToUtf8(FromUtf8Strict(text)), text);
  }
}

TEST(Text, ATextViewTakesEveryFormOfUtf8AndUtf16) {
  const std::u16string expected = u"Gr\u00fc\u00df \U0001F600";
  const char* const narrow = "Gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80";
  const std::string utf8 = narrow;
  const std::u8string u8(utf8.begin(), utf8.end());
  EXPECT_EQ(Received(narrow), expected);
  EXPECT_EQ(Received("Gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80"), expected);
  EXPECT_EQ(Received(utf8), expected);
  EXPECT_EQ(Received(std::string_view(utf8)), expected);
  EXPECT_EQ(Received(std::string(utf8)), expected);  // a temporary lives through the call
  EXPECT_EQ(Received(u8"Gr\u00fc\u00df \U0001F600"), expected);
  EXPECT_EQ(Received(u8), expected);
  EXPECT_EQ(Received(std::u8string_view(u8)), expected);
  EXPECT_EQ(Received(u"Gr\u00fc\u00df \U0001F600"), expected);
  EXPECT_EQ(Received(expected), expected);
  EXPECT_EQ(Received(std::u16string_view(expected)), expected);
  EXPECT_EQ(Received(Text(expected)), expected);
  EXPECT_EQ(Received(std::optional<std::u16string_view>(expected)), expected);
  EXPECT_EQ(Received(""), u"");
  EXPECT_EQ(Received(std::string()), u"");
}

TEST(Text, AViewOfUtf16PointsIntoItsArgument) {
  const std::u16string text = u"abc";
  // UTF-16 input is not copied: the view holds a pointer into text, so it is valid only while text
  // lives unchanged.
  const TextView view = text;
  EXPECT_EQ(view->data(), text.data());
  EXPECT_EQ(TextView(u"abc")->size(), 3u);
}

TEST(Text, NullPointersAndNullOptionalsGiveNullAndEmptyTextsStayEmpty) {
  // Typed null pointers, so that each pointer conversion is tried for itself; a bare nullptr is
  // checked separately.
  const char* const narrow = nullptr;
  const char8_t* const u8 = nullptr;
  const char16_t* const wide = nullptr;
  EXPECT_EQ(Received(narrow), u"<null>");
  EXPECT_EQ(Received(u8), u"<null>");
  EXPECT_EQ(Received(wide), u"<null>");
  EXPECT_EQ(Received(nullptr), u"<null>");
  EXPECT_EQ(Received(std::nullopt), u"<null>");
  EXPECT_EQ(Received(Text()), u"<null>");
  EXPECT_EQ(Received(TextView()), u"<null>");
  EXPECT_TRUE(TextView("").has_value());
  // A default string_view has a null data pointer and still counts as an empty text: only a null
  // pointer or an empty optional means null.
  EXPECT_TRUE(TextView(std::string_view()).has_value());
  EXPECT_EQ(TextView(), std::nullopt);
}

TEST(Text, AUtf8ViewOrStringKeepsEmbeddedNulsAndAPointerEndsAtTheFirst) {
  using namespace std::string_literals;
  EXPECT_EQ(Received(std::string_view("a\0b", 3)), u"a\0b"s);
  EXPECT_EQ(Received("a\0b"s), u"a\0b"s);
  EXPECT_EQ(Received(u8"a\0b"s), u"a\0b"s);
  // The literal is read as a pointer, so the text ends at the first NUL, although the array goes
  // on.
  EXPECT_EQ(Received("a\0b"), u"a");
  EXPECT_EQ(Received(u8"a\0b"), u"a");
}

TEST(Text, ToUtf8OfATextOrAViewKeepsNull) {
  // An optional goes in and an optional comes out, so null does not turn into an empty string.
  EXPECT_EQ(ToUtf8(Text()), std::nullopt);
  EXPECT_EQ(ToUtf8(Text(u"\u00e9")), std::optional<std::string>("\xc3\xa9"));
  EXPECT_EQ(ToUtf8(Text(u"")), std::optional<std::string>(""));
  EXPECT_EQ(ToUtf8(TextView()), std::nullopt);
  EXPECT_EQ(ToUtf8(TextView(u"\u00e9")), std::optional<std::string>("\xc3\xa9"));
  // A std::u16string and a literal still give a std::string.
  EXPECT_EQ(ToUtf8(std::u16string(u"x")), "x");
  EXPECT_EQ(ToUtf8(u"x"), "x");
}

// An item whose text is not a box's.
class Named final : public Object {
 public:
  // The text comes only from this override, so a stream shows it only if writing goes through the
  // virtual ToString. Its letter outside ASCII shows that the output is UTF-8.
  std::u16string ToString() const override { return u"N\u00e4me"; }
};

// The value keeps its static type, so << is chosen for exactly what the test passes, such as a
// shared_ptr to a derived class.
template <class T>
std::string Written(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

TEST(Text, TextsAndItemsAreWrittenToStreamsAsUtf8AndNullAsNothing) {
  EXPECT_EQ(Written(TextView(u"\u00e9\U0001F600")), "\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(Written(TextView()), "");
  EXPECT_EQ(Written(TextView(std::u16string(1, u'\xD800'))), "\xef\xbf\xbd");
  // A Text reaches the TextView form where it is in scope, as it is here.
  EXPECT_EQ(Written(Text(u"\u00e9")), "\xc3\xa9");
  EXPECT_EQ(Written(Text()), "");
  EXPECT_EQ(Written(Box(1.5)), "1.5");
  EXPECT_EQ(Written(Box(u"t\u00e9xt")), "t\xc3\xa9xt");
  EXPECT_EQ(Written(ObjectRef()), "");
  // The standard library has its own << for shared_ptr, which writes the address; for items the
  // platform's form has to be chosen over it.
  EXPECT_EQ(Written(std::make_shared<Named>()), "N\xc3\xa4me");
  EXPECT_EQ(Written(std::shared_ptr<const Named>()), "");
}

}  // namespace
}  // namespace brackenmoor::platform
