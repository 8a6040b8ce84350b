// Composite formatting: items, alignment, format strings, escapes, and malformed formats.
#include "brackenmoor/platform/formatting/composite_format.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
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
    if (format == u"bad")
      throw FormatException(u"probe refuses 'bad'");
    return u"[" + std::u16string(format) + u"]";
  }
};

TEST(CompositeFormatTest, FillsItemsWithTheTextsOfTheArguments) {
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
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.format, args), c.expected) << ToUtf8(c.format);
}

TEST(CompositeFormatTest, RefusesMalformedFormatsAndMissingArguments) {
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
  EXPECT_EQ(Format(u"{0} 0x{0:X4} {0,8:D6} {1:N2} {1:F0}", Box(255), Box(1234.5)),
            u"255 0x00FF   000255 1,234.50 1235");
  EXPECT_THROW(Format(u"{0:Q}", Box(1)), FormatException);
}

// Gives a text of a given length, to fill a composed text from outside the platform.
class Filler final : public Object {
 public:
  explicit Filler(std::size_t length) : _length(length) {}
  std::u16string ToString() const override { return std::u16string(_length, u'f'); }

 private:
  std::size_t _length;
};

// Each row composes a text of `length` units, or would pass the limit and raises.
TEST(CompositeFormatTest, TheComposedTextIsBoundedAtTheLimit) {
  constexpr std::size_t kMax = kMaxFormatLength;
  static_assert(kMax == 16u << 20);
  const std::vector<ObjectRef> args{Box(7), Box(0.5), std::make_shared<Probe>(),
                                    std::make_shared<Filler>(kMax / 2)};
  auto repeat = [](std::u16string_view item, std::size_t times) {
    std::u16string format;
    for (std::size_t i = 0; i < times; ++i)
      format += item;
    return format;
  };
  const auto d = [](std::size_t digits) {
    return u"{0:D" + FromUtf8(std::to_string(digits)) + u"}";
  };
  const struct {
    const char* name;
    std::u16string format;
    std::size_t length;  // 0: raises
  } cases[] = {
      {"digits up to the limit", d(kMax), kMax},
      {"digits one past the limit", d(kMax + 1), 0},
      {"digits past the limit with text before", u"x" + d(kMax), 0},
      {"a billion digits, three times", repeat(u"{0:D999999999}", 3), 0},
      {"a billion hexadecimal digits", u"{0:x999999999}", 0},
      {"a billion decimals of a double", u"{1:F999999999}", 0},
      {"a billion decimals in scientific notation", u"{1:E999999999}", 0},
      {"a billion significant digits, which a double has not", u"{1:G999999999}", 3},
      {"paddings up to the limit", repeat(u"{0,-999999}", 16), 16 * 999999},
      {"paddings past the limit", repeat(u"{0,999999}", 1000), 0},
      {"texts of other objects up to the limit", u"{3}{3}", kMax},
      {"texts of other objects past the limit", u"{3}{3}!", 0},
      {"plain text up to the limit", std::u16string(kMax, u'p'), kMax},
      {"plain text past the limit", std::u16string(kMax + 1, u'p'), 0},
      {"escaped braces past the limit", std::u16string(kMax, u'p') + u"{{", 0},
      // An object of its own decides what a format string means.
      {"another object's format string", u"{2:D999999999}", 12},
  };
  for (const auto& c : cases) {
    if (c.length == 0) {
      EXPECT_THROW(Format(c.format, args), FormatException) << c.name;
    } else {
      EXPECT_EQ(Format(c.format, args).size(), c.length) << c.name;
    }
  }
}

TEST(CompositeFormatTest, TheOverloadsPassTheirArgumentsInOrder) {
  EXPECT_EQ(Format(u"{0}", Box(1)), u"1");
  EXPECT_EQ(Format(u"{1}{0}", Box(1), Box(2)), u"21");
  EXPECT_EQ(Format(u"{2}{1}{0}", Box(1), Box(2), Box(3)), u"321");
  try {
    Format(std::nullopt, Box(1));
    ADD_FAILURE() << "no error";
  } catch (const ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), u"format");
  }
}

TEST(CompositeFormatTest, ValuesTextsAndItemsAreBoxedAsTheTranslatorBoxesThem) {
  const ObjectRef item = Box(u"item");
  const struct {
    std::u16string composed;
    const char16_t* expected;
  } cases[] = {
      {Format(u"{0}", 1.5), u"1.5"},
      {Format(u"{0:F2}", 1.5), u"1.50"},
      {Format(u"{0,4}|{1}", 7, -3LL), u"   7|-3"},
      {Format(u"{0}{1}", true, false), u"TrueFalse"},
      {Format(u"{0}", u'c'), u"c"},
      {Format(u"{0}{1}{2}", u"a", "\xc3\xa9", std::string("b")), u"a\u00e9b"},
      {Format(u"{0}{1}", std::u16string(u"x"), std::size_t{1}), u"x1"},
      {Format(u"[{0}]", Text()), u"[]"},
      {Format(u"[{0}]", nullptr), u"[]"},
      {Format(u"{0}:{1}", item, 2), u"item:2"},
      {Format(u"{0}", std::make_shared<Probe>()), u"plain"},
      {Format(u"{0:x}", std::make_shared<Probe>()), u"[x]"},
      {Format("{0} \xe2\x82\xac", 5), u"5 \u20ac"},
      {Format(u8"{0} \u20ac", 5), u"5 \u20ac"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.composed, c.expected);
  EXPECT_THROW(Format("{0} \xff", 1), ArgumentException);
  EXPECT_THROW(Format(std::nullopt, 1), ArgumentNullException);
}

}  // namespace
