// Composite formatting: items, alignment, format strings, escapes, and malformed formats.
#include "brackenmoor/platform/formatting/composite_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/formattable.h"

namespace {

using namespace brackenmoor::platform;

// Shows which text form was asked for: "plain" from ToString(), "[fmt]" under a format.
class Probe final : public Object, public IFormattable {
 public:
  std::u16string ToString() const override { return u"plain"; }
  std::u16string ToString(std::u16string_view format) const override {
    // Gives the tests an argument that itself raises while being formatted, as opposed to a format
    // string that is malformed.
    if (format == u"bad")
      throw FormatException(u"probe refuses 'bad'");
    return u"[" + std::u16string(format) + u"]";
  }
};

TEST(CompositeFormatTest, FillsItemsWithTheTextsOfTheArguments) {
  // Item 2 is null and must format as nothing; item 3 is the Probe, whose brackets show exactly
  // which format string reached it.
  const std::vector<ObjectRef> args{Box(42), Box(u"ab"), nullptr, std::make_shared<Probe>()};
  const struct {
    const char16_t* format;
    const char16_t* expected;
  } cases[] = {
      {u"", u""},
      {u"plain text", u"plain text"},
      {u"{0}", u"42"},
      {u"{1}{0}{1}", u"ab42ab"},
      {u"<{2}>", u"<>"},
      {u"{0,5}|{1,-4}|{1,1}", u"   42|ab  |ab"},
      {u"{0 , -3 }|", u"42 |"},
      {u"{0 }", u"42"},
      {u"{3}", u"plain"},
      {u"{3:}", u"plain"},
      {u"{3:X2}", u"[X2]"},
      {u"{3: a,b }", u"[ a,b ]"},
      {u"{3,6:N}", u"   [N]"},
      {u"{0:X2}", u"2A"},
      {u"{1:X2}", u"ab"},  // not formattable: the format string is not used
      {u"{{0}} {{{0}}}", u"{0} {42}"},
      {u"}}{{", u"}{"},
      {u"{00001}", u"ab"},
  };
  // A positive width pads on the left and a negative one on the right; a width shorter than the
  // text, as in {1,1}, does not cut it. In "{{{0}}}" the outer pairs are escapes, which leaves
  // "{", 42 and "}".
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.format, args), c.expected) << ToUtf8(c.format);
}

TEST(CompositeFormatTest, RefusesMalformedFormatsAndMissingArguments) {
  // With two arguments, {2} is the first index out of range. Item 1 is the Probe, so {1:bad} is
  // well formed and fails inside the argument.
  const std::vector<ObjectRef> args{Box(1), std::make_shared<Probe>()};
  for (const char16_t* format :
       {u"{", u"}", u"a } b", u"{0", u"{0,", u"{0,}", u"{0,-}", u"{ 0}", u"{x}", u"{-1}",
        u"{0:ab{c}", u"{0;1}", u"{0,5 x}", u"{2}", u"{1000000}", u"{0,1000000}",
        u"{99999999999999999999999}", u"{1:bad}"}) {
    EXPECT_THROW(Format(format, args), FormatException) << ToUtf8(format);
  }
  EXPECT_THROW(Format(u"{0}", std::span<const ObjectRef>()), FormatException);
}

TEST(CompositeFormatTest, BoxedNumbersTakeTheNumericFormatStrings) {
  // D6 makes 000255, and the width 8 then adds two spaces. F0 rounds 1234.5 up to 1235.
  EXPECT_EQ(Format(u"{0} 0x{0:X4} {0,8:D6} {1:N2} {1:F0}", Box(255), Box(1234.5)),
            u"255 0x00FF   000255 1,234.50 1235");
  EXPECT_THROW(Format(u"{0:Q}", Box(1)), FormatException);
}

TEST(CompositeFormatTest, TheOverloadsPassTheirArgumentsInOrder) {
  EXPECT_EQ(Format(u"{0}", Box(1)), u"1");
  EXPECT_EQ(Format(u"{1}{0}", Box(1), Box(2)), u"21");
  EXPECT_EQ(Format(u"{2}{1}{0}", Box(1), Box(2), Box(3)), u"321");
  try {
    // A null format is reported as a null argument, not as a malformed format.
    Format(std::nullopt, Box(1));
    ADD_FAILURE() << "no error";
  } catch (const ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), u"format");
  }
}

}  // namespace
