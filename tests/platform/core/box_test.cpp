/*
 * Turns plain values, texts and named enumerations into shared items and back, and checks that the
 * round trip keeps type, value and null. Boxing goes through Box or the more general ToItem, and
 * reading back goes through Unbox or FromItem, which ask for the type by name. The free functions
 * Equals and GetHashCode accept null items, while the member forms need an object. The later tests
 * turn to the error kinds, whose messages are held in UTF-16 as well as given by what(), and which
 * GetMessage reads through a plain std::exception reference. The tests share no state and can run
 * in any order.
 */
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/component_model/list_changed_type.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/boxing.h"
#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::platform {
namespace {

// Each pair is compared in both orders, so that equality cannot depend on which box is asked.
// Pairs that are equal must also hash alike, or a hash table would look for an equal key in the
// wrong bucket.
TEST(Box, EqualValuesOfOneTypeAreEqualAndHashAlike) {
  struct Case {
    ObjectRef a, b;
    bool equal;
  };
  // With the built-in ==, NaN differs from itself, so a boxed NaN could never be found again as a
  // key. The table expects two NaN boxes to be equal. It also expects 0.0 and -0.0 to be equal,
  // and as their bit patterns differ, a hash of the raw bits would break the hash check below.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {Box(42), Box(42), true},
      {Box(42), Box(43), false},
      {Box(42), Box(std::int64_t{42}), false},  // another value type
      {Box(std::uint8_t{7}), Box(std::uint8_t{7}), true},
      {Box(true), Box(true), true},
      {Box(true), Box(1), false},
      {Box(u"abc"), Box(std::u16string(u"abc")), true},
      {Box(u"abc"), Box(u"ABC"), false},
      {Box(u""), Box(u""), true},
      {Box(1.5), Box(1.5), true},
      {Box(nan), Box(nan), true},
      {Box(0.0), Box(-0.0), true},
      {Box(u'x'), Box(u'x'), true},
      {nullptr, nullptr, true},
      {Box(0), nullptr, false},
      {nullptr, Box(0), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const auto& c = cases[i];
    EXPECT_EQ(Equals(c.a, c.b), c.equal);
    EXPECT_EQ(Equals(c.b, c.a), c.equal);
    if (c.equal) {
      // This also runs for the pair of two nulls, so the free GetHashCode has to take a null item.
      EXPECT_EQ(GetHashCode(c.a), GetHashCode(c.b));
    }
  }
}

TEST(Box, BoxedValuesFindEachOtherInHashTables) {
  // Each lookup below makes a new box, at another address than the stored one. It succeeds only if
  // the hash and the comparison functors both go by the boxed value, and null has to work as a key
  // too.
  std::unordered_set<ObjectRef, ObjectRefHash, ObjectRefEqual> set{Box(1), Box(u"one"), nullptr};
  EXPECT_TRUE(set.contains(Box(1)));
  EXPECT_TRUE(set.contains(Box(u"one")));
  EXPECT_TRUE(set.contains(nullptr));
  EXPECT_FALSE(set.contains(Box(2)));
}

TEST(Box, ToStringGivesThePlatformsTexts) {
  struct Case {
    ObjectRef value;
    std::u16string text;
  };
  // Doubles are written with the digits needed to read them back, and the rows pin where the form
  // changes: 1e14 is still written out, 1e15 becomes 1E+15; 0.0001 is written out, 0.00001 becomes
  // 1E-05. The exponent has a sign and at least two digits. The int8_t row guards against a
  // one-byte integer being written as a character.
  const Case cases[] = {
      {Box(true), u"True"},
      {Box(false), u"False"},
      {Box(-17), u"-17"},
      {Box(std::numeric_limits<std::uint64_t>::max()), u"18446744073709551615"},
      {Box(std::int8_t{-128}), u"-128"},
      {Box(1.5), u"1.5"},
      {Box(0.1), u"0.1"},
      {Box(100.0), u"100"},
      {Box(1e14), u"100000000000000"},
      {Box(1e15), u"1E+15"},
      {Box(0.0001), u"0.0001"},
      {Box(0.00001), u"1E-05"},
      {Box(-2.5e-7), u"-2.5E-07"},
      {Box(1.2345678901234567e20), u"1.2345678901234567E+20"},
      {Box(std::numeric_limits<double>::infinity()), u"Infinity"},
      {Box(std::numeric_limits<double>::quiet_NaN()), u"NaN"},
      {Box(u'Z'), u"Z"},
      {Box(u"text"), u"text"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.value->ToString(), c.text);
}

// The types are compared by address, which relies on one Type object for each type. Int64 must
// serve both long long and std::int64_t, which are distinct C++ types on some platforms although
// they have the same size. A float has no box type of its own here: 1.0f is boxed as a Double.
TEST(Box, IntegersAreBoxedBySizeAndSignedness) {
  EXPECT_EQ(&Box(short{1})->GetType(), &Type::Of<Int16>());
  EXPECT_EQ(&Box(1u)->GetType(), &Type::Of<UInt32>());
  EXPECT_EQ(&Box(1LL)->GetType(), &Type::Of<Int64>());
  EXPECT_EQ(&Box(1.0f)->GetType(), &Type::Of<Double>());
  EXPECT_EQ(Box(1LL)->GetType().FullName(), u"brackenmoor::platform::Int64");
  EXPECT_EQ(Box(u"s")->GetType().FullName(), u"brackenmoor::platform::String");
  // Boxed as std::int64_t and read as long long: the two meet in Int64 wherever they are distinct
  // types.
  EXPECT_EQ(Unbox<long long>(Box(std::int64_t{5})), 5);
}

TEST(Box, UnboxGivesTheValueOrRaisesInvalidCast) {
  EXPECT_EQ(Unbox<int>(Box(7)), 7);
  EXPECT_EQ(Unbox<std::u16string>(Box(u"x")), u"x");
  EXPECT_EQ(Unbox<bool>(Box(true)), true);
  EXPECT_EQ(Unbox<double>(Box(2.25)), 2.25);
  // A try block instead of EXPECT_THROW, because the message is checked as well. FAIL is reached
  // only when Unbox returns.
  try {
    Unbox<int>(Box(u"7"));
    FAIL() << "no error";
  } catch (const InvalidCastException& e) {
    EXPECT_EQ(e.Message(),
              u"Unable to cast an item of type 'brackenmoor::platform::String' to "
              u"type 'brackenmoor::platform::Int32'.");
    // what() carries the same sentence as Message(), in narrow characters, for handlers that know
    // only std::exception.
    EXPECT_STREQ(e.what(),
                 "Unable to cast an item of type 'brackenmoor::platform::String' to "
                 "type 'brackenmoor::platform::Int32'.");
  }
  // A null item has no value to give, even for a type that has a zero, so it raises the same error
  // as a wrong type.
  EXPECT_THROW(Unbox<int>(nullptr), InvalidCastException);
  // Unboxing does not widen: Box(1) holds an Int32, and asking for 64 bits fails although the
  // value would fit.
  EXPECT_THROW(Unbox<std::int64_t>(Box(1)), InvalidCastException);
}

TEST(Box, ANullTextBoxesAsANullItem) {
  // A null text gives no box at all, not a box around an empty text; the next line shows that an
  // empty text does get one.
  EXPECT_EQ(Box(Text()), nullptr);
  EXPECT_TRUE(Equals(Box(Text(u"")), Box(u"")));
}

TEST(Box, Utf8TextsBoxAsTheSameUtf16Text) {
  // The bytes are spelled out, so the literal does not depend on the encoding of the source. It
  // has 11 bytes, and the UTF-16 form has 7 units, because the last character takes four bytes in
  // the one and a surrogate pair in the other.
  const std::string text = "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80";  // "Grüß 😀"
  const std::u16string expected = u"Gr\u00FC\u00DF \U0001F600";
  for (const ObjectRef& boxed :
       {Box(text.c_str()), Box(std::string_view(text)), Box(text), Box("")}) {
    // A const char* converts to bool more readily than to any class type, so without an overload
    // of its own a narrow text would be boxed as true. The cast catches that, and a null item too.
    ASSERT_NE(dynamic_cast<String*>(boxed.get()), nullptr);
  }
  EXPECT_TRUE(Equals(Box(text.c_str()), Box(expected)));
  EXPECT_TRUE(Equals(Box(std::string_view(text)), Box(expected)));
  EXPECT_TRUE(Equals(Box(text), Box(expected)));
  EXPECT_TRUE(Equals(Box(""), Box(u"")));
  // Ill-formed UTF-8 is refused, never boxed as a replacement character.
  EXPECT_THROW(Box("a\xFF"), ArgumentException);
  // C0 80 is an overlong form of U+0000: the bits can be decoded, but the sequence is still
  // ill-formed.
  EXPECT_THROW(Box(std::string("\xC0\x80")), ArgumentException);
}

TEST(Box, ToItemPassesReferencesAndBoxesValues) {
  const ObjectRef item = Box(5);
  EXPECT_EQ(ToItem(item), item);  // the same object, not a copy
  EXPECT_EQ(ToItem(nullptr), nullptr);
  struct Thing : Object {};
  // A pointer to a derived class must pass as an item without being boxed, just as an ObjectRef
  // does.
  const auto object = std::make_shared<Thing>();
  EXPECT_EQ(ToItem(object), object);
  EXPECT_EQ(Unbox<int>(ToItem(3)), 3);
  EXPECT_EQ(Unbox<std::u16string>(ToItem(u"x")), u"x");
  EXPECT_EQ(Unbox<std::u16string>(ToItem("y")), u"y");
  EXPECT_EQ(ToItem(Text()), nullptr);
  // Checked while compiling: a type that is neither an item nor boxable is refused by the concept,
  // not by an error at run time.
  static_assert(!ItemLike<std::vector<int>>);
}

// The collections compare boxes without a call-out scope when IsBoxed says so; from another
// module (this test) the type information must still be recognised as the platform's.
TEST(Box, IsBoxedKnowsEveryBoxAndNothingElse) {
  // One value for each of twelve box types. A new box type needs a value here, or nothing in this
  // test would notice that IsBoxed does not know it.
  for (const ObjectRef& box :
       {Box(true), Box(u'c'), Box(std::int8_t{1}), Box(std::uint8_t{1}), Box(std::int16_t{1}),
        Box(std::uint16_t{1}), Box(1), Box(1u), Box(1LL), Box(1ULL), Box(1.5), Box(u"s")}) {
    // The static type is Object, so typeid reports the class of the box behind the reference.
    const Object& object = *box;
    EXPECT_TRUE(IsBoxed(object)) << typeid(object).name();
  }
  // Deriving from Object is not enough to count as a box.
  struct Plain : Object {};
  EXPECT_FALSE(IsBoxed(Plain{}));
}

}  // namespace

// An enumeration of the tests' own with names: its ToString beside it, in its namespace.
namespace box_test {
enum class Shade : std::uint8_t { Light = 1, Dark = 2 };
// Argument-dependent lookup finds this function through the enumeration's namespace, which is why
// it must stand here and not in the test's unnamed namespace. It is what makes Shade boxable,
// while Bare below, which has none, is not.
std::u16string ToString(Shade shade) {
  static constexpr EnumName<Shade> kNames[] = {{Shade::Light, u"Light"}, {Shade::Dark, u"Dark"}};
  return EnumToString(shade, kNames);
}
// An enumeration without names is not boxed.
enum class Bare { A };
}  // namespace box_test

namespace {

using box_test::Shade;

TEST(Box, AnEnumerationWithNamesBoxesAsItselfAndReadsAsItsName) {
  const ObjectRef dark = Box(Shade::Dark);
  // The reference lets typeid see the class of the box instead of the pointer's type.
  const Object& box = *dark;
  EXPECT_EQ(typeid(box), typeid(Boxed<Shade>));
  EXPECT_EQ(dark->ToString(), u"Dark");
  // 5 has no row in kNames, so the box is made all the same and its text is the number.
  EXPECT_EQ(Box(static_cast<Shade>(5))->ToString(), u"5");
  EXPECT_EQ(Unbox<Shade>(dark), Shade::Dark);
  // The box compares by enumeration and value: not with its number, nor with another
  // enumeration's box of the same number.
  EXPECT_TRUE(Equals(dark, Box(Shade::Dark)));
  EXPECT_EQ(dark->GetHashCode(), Box(Shade::Dark)->GetHashCode());
  EXPECT_FALSE(Equals(dark, Box(Shade::Light)));
  EXPECT_FALSE(Equals(dark, Box(std::uint8_t{2})));
  // Both boxes hold the number 1, and only their enumerations tell them apart.
  EXPECT_FALSE(Equals(Box(ListChangedType::ItemAdded), Box(static_cast<Shade>(1))));
  // Neither direction is allowed: the enumeration's box does not give its number, and a box of the
  // number does not give the enumeration.
  EXPECT_THROW(Unbox<std::uint8_t>(dark), InvalidCastException);
  EXPECT_THROW(Unbox<Shade>(Box(std::uint8_t{2})), InvalidCastException);
  // The box's type is named as the enumeration.
  const Type& type = dark->GetType();
  // The Type belongs to the box class, though its names below are those of the enumeration.
  EXPECT_EQ(&type, &Type::Of<Boxed<Shade>>());
  EXPECT_EQ(type.FullName(), u"brackenmoor::platform::box_test::Shade");
  EXPECT_EQ(type.Name(), u"Shade");
  // The test makes no registration for Shade; its type counts as registered without one.
  EXPECT_TRUE(type.IsRegistered());
  EXPECT_EQ(type.BaseType(), &Type::Of<Object>());
  // The address of a function in this module stands for the module, so the expected assembly needs
  // no name written here.
  EXPECT_EQ(&type.Assembly(), Assembly::Of(&box_test::ToString)) << "the module that boxes it";
  // The platform's enumerations are the platform's, whichever module boxes their values.
  const Type& platformEnum = Box(ListChangedType::Reset)->GetType();
  EXPECT_EQ(platformEnum.FullName(), u"brackenmoor::platform::ListChangedType");
  EXPECT_EQ(platformEnum.Assembly().Name(), u"brackenmoor-platform");
  // Every enumeration of the platform has names.
  EXPECT_EQ(Box(ListChangedType::ItemAdded)->ToString(), u"ItemAdded");
  EXPECT_EQ(ToItem(ListChangedType::Reset)->ToString(), u"Reset");
  static_assert(Boxable<Shade> && Boxable<ListChangedType> && !Boxable<box_test::Bare>);
}

TEST(Boxing, AnOptionalIsTheNullItemWhenEmptyAndItsValuesBoxOtherwise) {
  using B = Boxing<std::optional<std::string>>;
  // An optional uses the box type of its value, so the item does not show whether it came from an
  // optional. Only the null item stands for the empty state.
  static_assert(std::is_same_v<B::BoxType, String> && BoxingMayBeNull<std::optional<int>> &&
                !BoxingMayBeNull<int> && BoxingMayBeNull<Text>);
  EXPECT_EQ(B::ToItem(std::nullopt), nullptr);
  const ObjectRef item = B::ToItem("Grüße");
  EXPECT_TRUE(Equals(item, Box(u"Grüße")));
  EXPECT_EQ(FromItem<std::optional<std::string>>(item.get()), "Grüße");
  EXPECT_EQ(FromItem<std::optional<std::string>>(nullptr), std::nullopt);
  EXPECT_EQ(FromItem<Text>(nullptr), std::nullopt);
  // The temporary box lives until the end of the full expression, so the raw pointer from get()
  // stays valid while FromItem reads it.
  EXPECT_EQ(FromItem<std::optional<Shade>>(Box(Shade::Dark).get()), Shade::Dark);
  EXPECT_EQ(FromItem<std::int16_t>(Box(std::int16_t{-3}).get()), -3);
  // An optional of an optional would have two nulls: it is not boxed.
  static_assert(!BoxingDefined<std::optional<std::optional<int>>>);
}

// Only the same object is equal to itself. The hash is merely checked to be stable between calls:
// two different objects may share a hash, so a check that they differ could fail by chance.
TEST(Object, EqualityAndHashAreIdentityByDefault) {
  struct Plain : Object {};
  auto a = std::make_shared<Plain>();
  auto b = std::make_shared<Plain>();
  EXPECT_TRUE(Equals(ObjectRef(a), ObjectRef(a)));
  EXPECT_FALSE(Equals(ObjectRef(a), ObjectRef(b)));
  EXPECT_EQ(a->GetHashCode(), a->GetHashCode());
  EXPECT_FALSE(a->Equals(*b));
}

TEST(Exceptions, KindsDeriveFromTheMatchingStdClassesAndReadWell) {
  // The text of what() has the parameter name added, while Message() leaves it out and ParamName()
  // gives it separately.
  const ArgumentNullException null(u"value");
  EXPECT_STREQ(null.what(), "Value cannot be null. (Parameter 'value')");
  EXPECT_EQ(null.Message(), u"Value cannot be null.");
  EXPECT_EQ(null.ParamName(), u"value");
  EXPECT_NE(dynamic_cast<const std::invalid_argument*>(&null), nullptr);
  EXPECT_NE(dynamic_cast<const ArgumentException*>(&null), nullptr);

  const ArgumentOutOfRangeException range(u"index");
  EXPECT_NE(dynamic_cast<const ArgumentException*>(&range), nullptr);
  EXPECT_STREQ(range.what(),
               "Specified argument was out of the range of valid values. (Parameter 'index')");

  // The message is given in UTF-16 and what() returns it as UTF-8, so U+00E9 becomes the two bytes
  // C3 A9.
  const FormatException format(u"Bad \u00e9");
  EXPECT_STREQ(format.what(), "Bad \xc3\xa9");
  EXPECT_NE(dynamic_cast<const std::invalid_argument*>(&format), nullptr);

  const NotSupportedException notSupported;
  EXPECT_STREQ(notSupported.what(), "Specified method is not supported.");
  EXPECT_NE(dynamic_cast<const std::logic_error*>(&notSupported), nullptr);

  // For a platform error GetMessage gives the message alone; for any other standard exception it
  // has only what() to read.
  EXPECT_EQ(GetMessage(ArgumentException(u"m", u"p")), u"m");
  EXPECT_EQ(GetMessage(std::runtime_error("plain")), u"plain");
}

// Every error kind is an Exception holding the message it was made with, so that GetMessage
// and a catch of Exception read each of them by one cast.
TEST(Exceptions, EveryKindIsAnExceptionThatHoldsItsMessage) {
  const std::u16string m = u"m \u00e9";
  // The argument order differs between kinds: ArgumentException takes the message first, the null
  // and range kinds take the parameter name first. Both are texts, so swapping them would compile
  // and show only as a wrong message.
  const std::vector<std::exception_ptr> kinds = {
      std::make_exception_ptr(ArgumentException(m, u"p")),
      std::make_exception_ptr(ArgumentNullException(u"p", m)),
      std::make_exception_ptr(ArgumentOutOfRangeException(u"p", m)),
      std::make_exception_ptr(FormatException(m)),
      std::make_exception_ptr(OverflowException(m)),
      std::make_exception_ptr(NotSupportedException(m)),
      std::make_exception_ptr(InvalidOperationException(m)),
      std::make_exception_ptr(IOException(m)),
      std::make_exception_ptr(FileNotFoundException(m, u"f")),
      std::make_exception_ptr(BadImageFormatException(m, u"f")),
      std::make_exception_ptr(TypeLoadException(m, u"t")),
      std::make_exception_ptr(TargetException(m)),
      std::make_exception_ptr(InvalidCastException(m)),
  };
  for (const std::exception_ptr& kind : kinds) {
    try {
      // Rethrowing restores the full type of each stored error, so the handler below tests the
      // same match that a real catch of Exception would make.
      std::rethrow_exception(kind);
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), m);
      // Exception is a base beside the standard class, not derived from it, so this is a cast
      // across the object. It works only while both are public, unambiguous bases.
      const auto* standard = dynamic_cast<const std::exception*>(&error);
      ASSERT_NE(standard, nullptr);
      EXPECT_EQ(GetMessage(*standard), m) << typeid(error).name();
    } catch (...) {
      // Without this handler a kind that is no Exception would leave the loop, and the kinds after
      // it would go untested.
      ADD_FAILURE() << "an error kind that is not an Exception";
    }
  }
  // Kept out of the list because it is made without a message and supplies its own.
  const ReflectionTypeLoadException loader({}, {});
  EXPECT_EQ(GetMessage(loader), u"Unable to load one or more of the requested types.");
  EXPECT_EQ(GetMessage(loader), loader.Message());
}

TEST(Exceptions, TheKindsAreRegisteredWithExceptionAtTheRootOfTheirBaseTypes) {
  const Type& root = Type::Of<Exception>();
  EXPECT_EQ(root.FullName(), u"brackenmoor::platform::Exception");
  EXPECT_EQ(root.BaseType(), nullptr);
  // FormatException also derives from std::invalid_argument, but the registered chain leaves the
  // standard classes out and leads straight to Exception.
  EXPECT_EQ(Type::Of<FormatException>().BaseType(), &root);
  EXPECT_EQ(Type::Of<InvalidCastException>().BaseType(), &root);
  EXPECT_EQ(Type::Of<ArgumentNullException>().BaseType(), &Type::Of<ArgumentException>());
  EXPECT_EQ(Type::Of<ArgumentException>().BaseType(), &root);
  EXPECT_EQ(Type::Of<FileNotFoundException>().BaseType(), &Type::Of<IOException>());
  EXPECT_EQ(Type::Of<IOException>().BaseType(), &root);
}

// An error kind of the program's own, declared as the platform declares its kinds: the
// readers find its message without knowing the kind.
class QuotaExceededException : public std::runtime_error, public Exception {
 public:
  // The message is kept twice: as UTF-8 in the standard base, for what(), and unchanged in UTF-16
  // in Exception, for Message() and GetMessage.
  explicit QuotaExceededException(std::u16string_view message)
      : std::runtime_error(ToUtf8(message)), Exception(message) {}
};

TEST(Exceptions, AKindDeclaredLaterIsReadByTheSameReaders) {
  try {
    throw QuotaExceededException(u"Quota of 3 items exceeded \u2013 remove one first.");
  } catch (const std::exception& error) {
    EXPECT_EQ(GetMessage(error), u"Quota of 3 items exceeded \u2013 remove one first.");
  }
  // The message, not what(): an ArgumentException's what() also names the parameter.
  const ArgumentException argument(u"m", u"p");
  EXPECT_EQ(GetMessage(static_cast<const std::exception&>(argument)), u"m");
}

TEST(Exceptions, InnerErrorsAreNestedExceptions) {
  try {
    try {
      throw FormatException(u"inner");
    } catch (...) {
      // std::throw_with_nested stores the error being handled, so it must be called inside a catch
      // block. What it throws derives from both InvalidOperationException and
      // std::nested_exception, so the handler for the outer kind still matches.
      std::throw_with_nested(InvalidOperationException(u"outer"));
    }
  } catch (const InvalidOperationException& outer) {
    EXPECT_EQ(outer.Message(), u"outer");
    try {
      // This returns quietly when nothing is nested, and then the FAIL after it reports the lost
      // inner error.
      std::rethrow_if_nested(outer);
      FAIL() << "no inner error";
    } catch (const FormatException& inner) {
      EXPECT_EQ(inner.Message(), u"inner");
    }
  }
}

}  // namespace
}  // namespace brackenmoor::platform
