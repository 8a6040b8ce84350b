// Registered properties: their listing, traits, reading and writing.
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/reflection/binding_flags.h"
#include "brackenmoor/platform/reflection/property_info.h"
#include "support/property_types.h"

namespace brackenmoor::platform {
namespace {

using F = BindingFlags;
using props::Declared;

// Keeps the order and any repeated names, because the tests below check both.
std::vector<std::u16string> Names(std::span<const PropertyInfo* const> properties) {
  std::vector<std::u16string> names;
  for (const PropertyInfo* property : properties)
    names.push_back(property->Name());
  return names;
}

// A lookup needs one flag of Instance or Static and one of Public or NonPublic; with either kind
// missing the list is empty. A base's static properties appear just with FlattenHierarchy, while
// its instance ones appear unless DeclaredOnly is given.
TEST(TypeGetProperties, ListsTheTypesOwnInRegistrationOrderThenEachBasesWithHiddenOnesIncluded) {
  struct Case {
    BindingFlags flags;
    std::vector<std::u16string> names;
  };
  // The order is that of registration, so moving a property in the registration of Derived means
  // changing this list.
  const std::vector<std::u16string> derivedOwn{u"Title",   u"Name",  u"Id",     u"Tag",
                                               u"Color",   u"Ratio", u"Serial", u"Fragile",
                                               u"Brittle", u"Owner", u"Note"};
  // The base adds two names after the 11 of Derived. "Title" then stands twice, once for each
  // class, since a hidden property is still listed.
  auto all = derivedOwn;
  all.insert(all.end(), {u"Size", u"Title"});
  const std::vector<Case> cases{
      {F::Instance | F::Public | F::GetProperty, all},
      {F::Instance | F::Public, all},
      {F::Instance | F::Public | F::DeclaredOnly, derivedOwn},
      {F::Instance | F::NonPublic, {u"Secret"}},
      {F::Instance | F::Public | F::NonPublic | F::DeclaredOnly, derivedOwn},
      {F::Static | F::Public, {}},
      {F::Static | F::Public | F::FlattenHierarchy, {u"Instances"}},
      {F::Static | F::NonPublic | F::FlattenHierarchy, {}},
      {F::Public, {}},
      {F::Instance, {}},
      {F::Default, {}},
  };
  for (const auto& [flags, names] : cases) {
    // Puts the flags into the failure message, as the rows share the one check below.
    SCOPED_TRACE(ToUtf8(ToString(flags)));
    EXPECT_EQ(Names(Type::Of<props::Derived>().GetProperties(flags)), names);
  }
  // Asked of the class that declares it, a static property needs no FlattenHierarchy.
  EXPECT_EQ(Names(Type::Of<props::Base>().GetProperties(F::Static | F::Public)),
            (std::vector<std::u16string>{u"Instances"}));
  EXPECT_EQ(Names(Type::Of<props::Base>().GetProperties(F::Instance | F::Public | F::NonPublic)),
            (std::vector<std::u16string>{u"Size", u"Title", u"Secret"}));
  // A type without properties of its own lists its bases'; an unregistered one lists none.
  EXPECT_EQ(Names(Type::Of<props::MoreDerived>().GetProperties()), all);
  // This local class has no registration, and asking for its properties must give an empty list,
  // not an exception.
  struct Unregistered : Object {};
  EXPECT_TRUE(Type::Of<Unregistered>().GetProperties().empty());
}

TEST(TypeGetProperties, GivesTheSameListEveryTime) {
  const auto first = Type::Of<props::Derived>().GetProperties(F::Instance | F::Public);
  const auto second = Type::Of<props::Derived>().GetProperties(F::Instance | F::Public);
  // Both calls must return the same array, not an equal copy, so a list is built once for a type
  // and its flags.
  EXPECT_EQ(first.data(), second.data());
  // The two properties called "Title" are separate objects: the first entry belongs to Derived and
  // the last to its base.
  EXPECT_EQ(first[0], &Declared(Type::Of<props::Derived>(), u"Title"));
  EXPECT_EQ(first[first.size() - 1], &Declared(Type::Of<props::Base>(), u"Title"));
}

TEST(BindingFlagsToString, NamesTheFlagsInTheOrderOfTheirValues) {
  EXPECT_EQ(ToString(F::Instance | F::Public | F::GetProperty), u"Instance, Public, GetProperty");
  EXPECT_EQ(static_cast<int>(F::Instance | F::Public | F::GetProperty), 0x1014);
  // Static is named first although Public is written first, as the text follows the values of the
  // flags.
  EXPECT_EQ(ToString(F::Public | F::Static), u"Static, Public");
  EXPECT_EQ(ToString(F::Default), u"Default");
  // One bit without a name turns the whole value into a decimal number, 128 + 4 = 132, even though
  // the other bit has a name.
  EXPECT_EQ(ToString(static_cast<BindingFlags>(0x80 | 0x4)), u"132");
}

TEST(PropertyInfo, ReportsItsTraits) {
  const Type& derived = Type::Of<props::Derived>();
  const PropertyInfo& name = Declared(derived, u"Name");
  EXPECT_EQ(name.Name(), u"Name");
  // Types are compared by address, which works because there is one Type object for each type.
  EXPECT_EQ(&name.PropertyType(), &Type::Of<String>());
  EXPECT_EQ(&name.DeclaringType(), &derived);
  EXPECT_TRUE(name.CanRead());
  EXPECT_TRUE(name.CanWrite());
  EXPECT_TRUE(name.IsPublic());
  EXPECT_FALSE(name.IsStatic());
  EXPECT_TRUE(name.IsBrowsable());
  EXPECT_TRUE(name.HasDefaultValue());
  // The default is an empty text and not null, which is why HasDefaultValue is checked separately.
  EXPECT_EQ(ToString(name.DefaultValue()), u"");
  EXPECT_EQ(name.ToString(), u"String Name");

  const PropertyInfo& id = Declared(derived, u"Id");
  EXPECT_EQ(&id.PropertyType(), &Type::Of<Int64>());
  EXPECT_FALSE(id.CanWrite());
  EXPECT_FALSE(Declared(derived, u"Tag").IsBrowsable());
  EXPECT_EQ(&Declared(derived, u"Owner").PropertyType(), &Type::Of<Object>());
  EXPECT_EQ(&Declared(derived, u"Ratio").PropertyType(), &Type::Of<Double>());
  EXPECT_FALSE(Declared(Type::Of<props::Base>(), u"Secret").IsPublic());
  EXPECT_TRUE(Declared(Type::Of<props::Base>(), u"Instances").IsStatic());
  EXPECT_FALSE(Declared(derived, u"Color").HasDefaultValue());
  // A default given as an int is held in the property's own number type.
  EXPECT_EQ(&Declared(derived, u"Serial").DefaultValue()->GetType(), &Type::Of<UInt64>());
}

TEST(PropertyInfo, ReadsAndWritesBoxedValues) {
  const Type& derived = Type::Of<props::Derived>();
  auto object = std::make_shared<props::Derived>();
  // Both pointers refer to one object, so what is set through target can be read back from the
  // fields of object.
  const ObjectRef target = object;

  Declared(derived, u"Name").SetValue(target, Box(u"knob"));
  EXPECT_EQ(object->_name, u"knob");
  EXPECT_EQ(Unbox<std::u16string>(Declared(derived, u"Name").GetValue(target)), u"knob");
  Declared(derived, u"Ratio").SetValue(target, Box(0.25));
  EXPECT_EQ(object->_ratio, 0.25);
  EXPECT_EQ(Unbox<std::int64_t>(Declared(derived, u"Id").GetValue(target)), 1);

  // A base's property on a derived object, and a static property with any target or none.
  Declared(Type::Of<props::Base>(), u"Size").SetValue(target, Box(9));
  EXPECT_EQ(object->_size, 9);
  // A static property needs no object: null is accepted for writing, and the next line passes an
  // instance, which has no influence on the value read.
  Declared(Type::Of<props::Base>(), u"Instances").SetValue(nullptr, Box(3));
  EXPECT_EQ(Unbox<int>(Declared(Type::Of<props::Base>(), u"Instances").GetValue(target)), 3);

  // Objects pass by reference; texts and objects may be null.
  const ObjectRef owner = Box(u"owner");
  Declared(derived, u"Owner").SetValue(target, owner);
  // Comparing the references compares addresses, so the very box that was set must be stored and
  // returned, not a copy with the same text.
  EXPECT_EQ(object->_owner, owner);
  EXPECT_EQ(Declared(derived, u"Owner").GetValue(target), owner);
  Declared(derived, u"Owner").SetValue(target, nullptr);
  EXPECT_EQ(object->_owner, nullptr);
  Declared(derived, u"Note").SetValue(target, Box(u"n"));
  EXPECT_EQ(object->_note, Text(u"n"));
  Declared(derived, u"Note").SetValue(target, nullptr);
  // Null becomes an empty optional in the field, and the empty optional becomes null again when
  // read. The empty text stays a value of its own.
  EXPECT_EQ(object->_note, std::nullopt);
  EXPECT_EQ(Declared(derived, u"Note").GetValue(target), nullptr);
}

TEST(PropertyInfo, AReadOrWriteThatCannotBeDoneSaysWhy) {
  const Type& derived = Type::Of<props::Derived>();
  auto object = std::make_shared<props::Derived>();
  const ObjectRef target = object;

  // The message is examined, so the exception is caught by hand. ADD_FAILURE covers the case in
  // which nothing is thrown, which would otherwise pass unnoticed.
  try {
    // The value has the property's own type, Int64, so the missing setter is the one thing left to
    // refuse.
    Declared(derived, u"Id").SetValue(target, Box(std::int64_t{2}));
    ADD_FAILURE() << "no error";
  } catch (const ArgumentException& e) {
    EXPECT_NE(e.Message().find(u"has no setter"), std::u16string::npos);
  }
  try {
    Declared(derived, u"Name").SetValue(target, Box(5));
    ADD_FAILURE() << "no error";
  } catch (const ArgumentException& e) {
    // The message must name both types, the one given and the one expected.
    EXPECT_NE(e.Message().find(u"brackenmoor::platform::Int32"), std::u16string::npos);
    EXPECT_NE(e.Message().find(u"brackenmoor::platform::String"), std::u16string::npos);
  }
  // An int64 property takes only an Int64, as boxed values keep their type.
  EXPECT_THROW(Declared(derived, u"Color").SetValue(target, Box(std::int64_t{1})),
               ArgumentException);
  EXPECT_THROW(Declared(derived, u"Color").SetValue(target, nullptr), ArgumentException);
  // The refused writes above must not have touched the field, which still has its initial value.
  EXPECT_EQ(object->_color, 7);

  // An instance property needs a target, and one of the declaring class or a class derived from
  // it. A null target, a plain Base for a property of Derived, and an unrelated Other are each
  // refused.
  EXPECT_THROW(Declared(derived, u"Name").GetValue(nullptr), TargetException);
  EXPECT_THROW(Declared(derived, u"Name").SetValue(nullptr, Box(u"x")), TargetException);
  EXPECT_THROW(Declared(derived, u"Name").GetValue(std::make_shared<props::Base>()),
               TargetException);
  EXPECT_THROW(
      Declared(Type::Of<props::Base>(), u"Size").GetValue(std::make_shared<props::Other>()),
      TargetException);
  // The target is checked here as it is for reading, since the current value has to be read from
  // it.
  EXPECT_THROW(Declared(derived, u"Name").ShouldSerializeValue(Box(1)), TargetException);

  // What a getter or setter raises passes unchanged.
  object->_fragileFails = true;
  // The exception must arrive with its own type. Wrapping it in a reflection exception would fail
  // this check, and would hide the cause from callers that catch it by type.
  EXPECT_THROW(Declared(derived, u"Fragile").GetValue(target), std::runtime_error);
  EXPECT_THROW(Declared(derived, u"Brittle").SetValue(target, Box(13)), std::runtime_error);
}

TEST(PropertyInfo, TellsWhetherAValueNeedsPersisting) {
  const Type& derived = Type::Of<props::Derived>();
  auto object = std::make_shared<props::Derived>();
  const ObjectRef target = object;
  struct Case {
    const char* label;
    std::u16string property;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*change)(props::Derived&);
    bool before;
    bool after;
  };
  // The rows cover three ways to decide: a property with a default compares its value with it, one
  // with a predicate asks the predicate, and one with neither always needs persisting, even if it
  // is read-only.
  const std::vector<Case> cases{
      {"text default", u"Name", [](props::Derived& d) { d._name = u"x"; }, false, true},
      {"number default", u"Ratio", [](props::Derived& d) { d._ratio = 1; }, false, true},
      {"default given as another number type", u"Serial",
       [](props::Derived& d) { d._serial = 1ULL << 40; }, false, true},
      {"null default", u"Owner", [](props::Derived& d) { d._owner = Box(1); }, false, true},
      {"null text default", u"Note", [](props::Derived& d) { d._note = u""; }, false, true},
      {"predicate", u"Color", [](props::Derived& d) { d._color = 8; }, false, true},
      {"neither: always", u"Tag", [](props::Derived& d) { d._tag = u"t"; }, true, true},
      {"read-only, neither", u"Id", [](props::Derived& d) { d._id = 2; }, true, true},
  };
  // The rows share one object. They do not disturb each other because each changes a different
  // field.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Must run before the change, as it checks the state of a newly made object.
    EXPECT_EQ(Declared(derived, c.property).ShouldSerializeValue(target), c.before);
    c.change(*object);
    EXPECT_EQ(Declared(derived, c.property).ShouldSerializeValue(target), c.after);
  }
  // As with reading, a static property is asked without a target.
  EXPECT_TRUE(Declared(Type::Of<props::Base>(), u"Instances").ShouldSerializeValue(nullptr));

  // NaN equals NaN, as boxed values compare.
  auto gauge = std::make_shared<props::Gauge>();
  const PropertyInfo& level = Declared(Type::Of<props::Gauge>(), u"Level");
  // A plain == would find NaN different from itself and report an untouched gauge as changed.
  EXPECT_FALSE(level.ShouldSerializeValue(gauge));
  gauge->_level = 1;
  EXPECT_TRUE(level.ShouldSerializeValue(gauge));
}

TEST(PropertyInfo, PropertiesOfAnyBoxableTypeTravelAsTheirBoxes) {
  const Type& account = Type::Of<props::Account>();
  struct Case {
    std::u16string property;
    // A reference is enough, since the address is what gets compared with PropertyType.
    const Type& boxType;
  };
  const Case cases[] = {
      {u"Holder", Type::Of<String>()},
      {u"Limit", Type::Of<Int32>()},
      {u"Rate", Type::Of<Double>()},
      {u"Tint", Type::Of<Boxed<props::Shade>>()},
      {u"Partner", Type::Of<props::Derived>()},
      {u"Temperature", Type::Of<Double>()},
      {u"Nickname", Type::Of<String>()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(&Declared(account, c.property).PropertyType(), &c.boxType) << ToUtf8(c.property);
  // The text uses the enumeration's own name, although the property's type is the box around it.
  EXPECT_EQ(Declared(account, u"Tint").ToString(), u"Shade Tint");
  // Defaults are held boxed as the values are.
  EXPECT_TRUE(Equals(Declared(account, u"Holder").DefaultValue(), Box(u"")));
  EXPECT_TRUE(Equals(Declared(account, u"Rate").DefaultValue(), Box(0.0)));
  EXPECT_TRUE(Equals(Declared(account, u"Tint").DefaultValue(), Box(props::Shade::Light)));
  EXPECT_TRUE(Equals(Declared(account, u"Temperature").DefaultValue(), Box(20.0)));
  // Having a default and the default being null are different things, so a caller must ask
  // HasDefaultValue before taking a null for "no default".
  EXPECT_TRUE(Declared(account, u"Limit").HasDefaultValue());
  EXPECT_EQ(Declared(account, u"Limit").DefaultValue(), nullptr);

  auto object = std::make_shared<props::Account>();
  const ObjectRef target = object;
  // Binding the lambda to a const reference is valid, because the reference extends the
  // temporary's lifetime to the end of the test.
  const auto& get = [&](std::u16string_view name) {
    return Declared(account, name).GetValue(target);
  };
  const auto& set = [&](std::u16string_view name, const ObjectRef& value) {
    Declared(account, name).SetValue(target, value);
  };

  // A std::string is read and written as UTF-8, boxed as the same text in UTF-16.
  set(u"Holder", Box(u"Grüße"));
  // The box holds 5 UTF-16 units and the field 7 bytes, since ü and ß take two bytes each in
  // UTF-8. The text must therefore be converted, not copied unit by unit.
  EXPECT_EQ(object->_holder, "Grüße");
  object->_holder = "€ 5";
  // The same conversion backwards: 5 bytes in the field, three of them for the euro sign, become 3
  // units.
  EXPECT_TRUE(Equals(get(u"Holder"), Box(u"€ 5")));
  // An optional is null when empty, either way.
  EXPECT_EQ(get(u"Limit"), nullptr);
  set(u"Limit", Box(5));
  // The box is a plain Int32; the optional around the field's value does not show in it.
  EXPECT_EQ(object->_limit, 5);
  EXPECT_TRUE(Equals(get(u"Limit"), Box(5)));
  set(u"Limit", nullptr);
  EXPECT_EQ(object->_limit, std::nullopt);
  set(u"Nickname", Box("Bo"));
  EXPECT_EQ(object->_nickname, "Bo");
  set(u"Nickname", nullptr);
  EXPECT_EQ(get(u"Nickname"), nullptr);
  // An enumeration is boxed as itself; its text is its name.
  set(u"Tint", Box(props::Shade::Dark));
  EXPECT_EQ(object->_tint, props::Shade::Dark);
  EXPECT_EQ(get(u"Tint")->ToString(), u"Dark");
  // A reference to a registered class passes as the object itself.
  const auto partner = std::make_shared<props::Derived>();
  set(u"Partner", partner);
  // The same object must be shared in both directions, so a change made through one reference is
  // seen through the other.
  EXPECT_EQ(object->_partner, partner);
  EXPECT_EQ(get(u"Partner"), partner);
  set(u"Partner", nullptr);
  EXPECT_EQ(object->_partner, nullptr);
  // A type of the user's own travels in the box its Boxing names.
  set(u"Temperature", Box(36.6));
  // The property's type is a class of its own, but its value goes in and out as a plain Double.
  EXPECT_EQ(object->_temperature.degrees, 36.6);
  EXPECT_TRUE(Equals(get(u"Temperature"), Box(36.6)));

  // A value of another type is refused, and null where the value type has no null.
  const std::pair<std::u16string, ObjectRef> refused[] = {
      {u"Holder", nullptr},      {u"Holder", Box(1)},
      {u"Limit", Box(1LL)},      {u"Tint", Box(2)},
      {u"Tint", nullptr},        {u"Partner", std::make_shared<props::Base>()},
      {u"Partner", Box(u"x")},   {u"Temperature", Box(36)},
      {u"Temperature", nullptr}, {u"Nickname", Box(props::Shade::Dark)},
  };
  // Nothing is converted to fit: an Int64 is refused for an Int32 property, the number 2 for an
  // enumeration, and the whole number 36 for a Double. A Base is refused where a Derived is
  // wanted, because not each Base is one.
  for (const auto& [name, value] : refused)
    EXPECT_THROW(set(name, value), ArgumentException) << ToUtf8(name);
  // Refused values leave the earlier ones in place, both for the text and for the enumeration.
  EXPECT_EQ(object->_holder, "€ 5");
  EXPECT_EQ(object->_tint, props::Shade::Dark);
}

// Values are compared with the default after boxing, so an empty optional counts as null. For
// Limit, whose default is null, 0 is a change. For Rate, whose default is 0.0, becoming empty is
// the change.
TEST(PropertyInfo, AValueOfAnyBoxableTypeNeedsPersistingWhenItDiffersFromItsDefault) {
  const Type& account = Type::Of<props::Account>();
  auto object = std::make_shared<props::Account>();
  struct Case {
    const char* label;
    std::u16string property;
    void (*change)(props::Account&);
    bool before;
    bool after;
  };
  const Case cases[] = {
      {"UTF-8 text default", u"Holder", [](props::Account& a) { a._holder = "x"; }, false, true},
      {"null default of an optional", u"Limit", [](props::Account& a) { a._limit = 0; }, false,
       true},
      {"an empty optional differs from its number default", u"Rate",
       [](props::Account& a) { a._rate.reset(); }, false, true},
      {"enumeration default", u"Tint", [](props::Account& a) { a._tint = props::Shade::Dark; },
       false, true},
      {"null default of a reference", u"Partner",
       [](props::Account& a) { a._partner = std::make_shared<props::Derived>(); }, false, true},
      {"default of a type without ==, compared boxed", u"Temperature",
       [](props::Account& a) { a._temperature.degrees = 21; }, false, true},
      {"no default: always", u"Nickname", [](props::Account& a) { a._nickname = "n"; }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Checked on the untouched object first, then again after the change. The order matters, as
    // both checks read the same field.
    EXPECT_EQ(Declared(account, c.property).ShouldSerializeValue(object), c.before);
    c.change(*object);
    EXPECT_EQ(Declared(account, c.property).ShouldSerializeValue(object), c.after);
  }
}

TEST(TypeBuilder, AModifierWithoutAPropertyOrADefaultOfAnotherTypeIsRefused) {
  // Registered at run time (not by a module's static object): the refusal is raised.
  struct Lonely : Object {
    int Value() const { return 0; }
  };
  // Browsable applies to the property added just before it, and here there is none.
  EXPECT_THROW(TypeRegistration{RegisterType<Lonely>().Browsable(false)},
               InvalidOperationException);
  EXPECT_THROW(
      TypeRegistration{
          RegisterType<Lonely>().Property(u"Value", &Lonely::Value).DefaultValue(u"zero")},
      InvalidOperationException);
  EXPECT_THROW(
      TypeRegistration{
          RegisterType<Lonely>().Property(u"Value", &Lonely::Value).DefaultValue(nullptr)},
      InvalidOperationException);
  // Three attempts have failed by now, and none may leave the class half registered. This is also
  // what lets the same class be used for each attempt.
  EXPECT_FALSE(Type::Of<Lonely>().IsRegistered());

  // Defaults of the kinds that are not platform types: of the property's own type only.
  struct Kinds : Object {
    props::Shade Tint() const { return {}; }
    std::string Holder() const { return {}; }
    std::optional<std::string> Nickname() const { return {}; }
  };
  // The builders differ in type from call to call, hence the generic lambda. The exception is
  // expected from constructing TypeRegistration, inside the macro; one thrown while the builder is
  // being put together would escape it.
  const auto refused = [](auto&& builder) {
    EXPECT_THROW(TypeRegistration{builder}, InvalidOperationException);
  };
  // An enumeration takes no bare number as its default, even though its values are stored as
  // numbers.
  refused(RegisterType<Kinds>().Property(u"Tint", &Kinds::Tint).DefaultValue(2));
  // Null is refused here and in the next row because neither property is optional. The last row
  // has an optional property, but its default is a number where a text is needed.
  refused(RegisterType<Kinds>().Property(u"Tint", &Kinds::Tint).DefaultValue(std::nullopt));
  refused(RegisterType<Kinds>().Property(u"Holder", &Kinds::Holder).DefaultValue(std::nullopt));
  refused(RegisterType<Kinds>().Property(u"Nickname", &Kinds::Nickname).DefaultValue(1));
  EXPECT_FALSE(Type::Of<Kinds>().IsRegistered());
}

// A class with one property, Level, of the number type V; one class per row of a table, so
// that each row's registration is the first of its class.
template <class V, int Row>
struct Levelled : Object {
  // The value returned does not matter to these tests; the return type is what gives the property
  // its number type.
  V Level() const { return V{}; }
};

// What registering Levelled<V, Row> with the default `value` gave: the refusal's message, or
// the default value registered.
struct DefaultOutcome {
  // Set when the registration was refused, in which case defaultValue is null. The test tells the
  // two outcomes apart by this member.
  std::optional<std::u16string> refusal;
  ObjectRef defaultValue;
};

// D is deduced so that the value arrives in the type it was written in. With a parameter of type
// V, 256 would already have become 0 for uint8_t and the range check would have nothing to refuse.
template <class V, int Row, class D>
DefaultOutcome RegisterLevelDefault(D value) {
  using T = Levelled<V, Row>;
  try {
    // The registration object ends with this statement, yet the default is read from the type
    // further down, so a registration must outlast the object that made it.
    TypeRegistration{RegisterType<T>().Property(u"Level", &T::Level).DefaultValue(value)};
  } catch (const InvalidOperationException& e) {
    return {e.Message(), nullptr};
  }
  // Reached after a successful registration, as the catch above returns. The property is looked up
  // again to show what was really stored.
  return {std::nullopt, Declared(Type::Of<T>(), u"Level").DefaultValue()};
}

// The outcomes are computed while the table is being built, one registration per row, and the loop
// at the end merely compares them.
TEST(TypeBuilder, ANumberDefaultMustBeAValueOfThePropertysNumberType) {
  struct Case {
    const char* label;
    DefaultOutcome outcome;
    ObjectRef expected;    // the default registered; null: refused
    std::u16string shown;  // how a refusal shows the value
  };
// The label is made from the source text of the type and the value. __COUNTER__, an extension of
// the common compilers, yields a new number at each use, so two rows with the same number type
// still register two different classes.
#define BRACKENMOOR_ROW(V, value, expected, shown)                                \
  Case {                                                                          \
#V " " #value, RegisterLevelDefault < V, __COUNTER__>(value), expected, shown \
  }
  using std::int16_t, std::int32_t, std::int64_t, std::int8_t;
  using std::uint16_t, std::uint32_t, std::uint64_t, std::uint8_t;
  using Limits64 = std::numeric_limits<std::int64_t>;
  using LimitsU64 = std::numeric_limits<std::uint64_t>;
  // NaN has no whole-number value, so an integer property refuses it, while a double property
  // keeps it as it is.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Rows sit on both sides of each limit: uint8_t takes 255 and refuses 256. The double
  // 9223372036854775808.0 is one more than the largest int64_t and must be refused, though
  // converting that largest value to double rounds to the same number. For float, 0.1 is rounded
  // and accepted, infinity is kept, and 1e39 lies beyond the range.
  const std::vector<Case> cases{
      BRACKENMOOR_ROW(uint8_t, 0, Box(uint8_t{0}), u""),
      BRACKENMOOR_ROW(uint8_t, 255, Box(uint8_t{255}), u""),
      BRACKENMOOR_ROW(uint8_t, 256, nullptr, u"256"),
      BRACKENMOOR_ROW(uint8_t, 300, nullptr, u"300"),
      BRACKENMOOR_ROW(uint8_t, -1, nullptr, u"-1"),
      BRACKENMOOR_ROW(int8_t, -128, Box(int8_t{-128}), u""),
      BRACKENMOOR_ROW(int8_t, 127, Box(int8_t{127}), u""),
      BRACKENMOOR_ROW(int8_t, 128, nullptr, u"128"),
      BRACKENMOOR_ROW(int8_t, -129, nullptr, u"-129"),
      BRACKENMOOR_ROW(uint16_t, 65535, Box(uint16_t{65535}), u""),
      BRACKENMOOR_ROW(uint16_t, 65536, nullptr, u"65536"),
      BRACKENMOOR_ROW(int16_t, -32768, Box(int16_t{-32768}), u""),
      BRACKENMOOR_ROW(int16_t, 32768, nullptr, u"32768"),
      BRACKENMOOR_ROW(int32_t, 2147483647, Box(int32_t{2147483647}), u""),
      BRACKENMOOR_ROW(int32_t, -2147483648LL, Box(int32_t{-2147483647 - 1}), u""),
      BRACKENMOOR_ROW(int32_t, 2147483648LL, nullptr, u"2147483648"),
      BRACKENMOOR_ROW(int32_t, -2147483649LL, nullptr, u"-2147483649"),
      BRACKENMOOR_ROW(uint32_t, 4294967295U, Box(uint32_t{4294967295U}), u""),
      BRACKENMOOR_ROW(uint32_t, 4294967296LL, nullptr, u"4294967296"),
      BRACKENMOOR_ROW(uint32_t, -1, nullptr, u"-1"),
      BRACKENMOOR_ROW(int64_t, Limits64::min(), Box(Limits64::min()), u""),
      BRACKENMOOR_ROW(int64_t, Limits64::max(), Box(Limits64::max()), u""),
      BRACKENMOOR_ROW(int64_t, LimitsU64::max(), nullptr, u"18446744073709551615"),
      BRACKENMOOR_ROW(uint64_t, LimitsU64::max(), Box(LimitsU64::max()), u""),
      BRACKENMOOR_ROW(uint64_t, -1, nullptr, u"-1"),
      BRACKENMOOR_ROW(uint64_t, Limits64::min(), nullptr, u"-9223372036854775808"),
      // A number of another kind: a whole number in range is the property's value.
      BRACKENMOOR_ROW(int32_t, 3.0, Box(int32_t{3}), u""),
      BRACKENMOOR_ROW(int32_t, 2.5, nullptr, u"2.5"),
      BRACKENMOOR_ROW(int32_t, 2147483648.0, nullptr, u"2147483648"),
      BRACKENMOOR_ROW(int64_t, 9223372036854775808.0, nullptr, u"9223372036854775808"),
      BRACKENMOOR_ROW(uint64_t, 0.5, nullptr, u"0.5"),
      BRACKENMOOR_ROW(int32_t, 1e300, nullptr, u"1e+300"),
      BRACKENMOOR_ROW(int32_t, kNaN, nullptr, u"nan"),
      BRACKENMOOR_ROW(int32_t, kInfinity, nullptr, u"inf"),
      // A floating-point property takes any number in its range, rounded to its precision.
      BRACKENMOOR_ROW(double, 0, Box(0.0), u""),
      BRACKENMOOR_ROW(double, Limits64::max(), Box(static_cast<double>(Limits64::max())), u""),
      BRACKENMOOR_ROW(double, kNaN, Box(kNaN), u""),
      BRACKENMOOR_ROW(double, -kInfinity, Box(-kInfinity), u""),
      BRACKENMOOR_ROW(float, 0.1, Box(0.1F), u""),
      BRACKENMOOR_ROW(float, kInfinity, Box(std::numeric_limits<float>::infinity()), u""),
      BRACKENMOOR_ROW(float, 1e39, nullptr, u"1e+39"),
      // A number property that may be empty takes the numbers of its number type.
      BRACKENMOOR_ROW(std::optional<uint8_t>, 255, Box(uint8_t{255}), u""),
      BRACKENMOOR_ROW(std::optional<uint8_t>, 256, nullptr, u"256"),
      BRACKENMOOR_ROW(std::optional<double>, 0, Box(0.0), u""),
      BRACKENMOOR_ROW(float, -std::numeric_limits<double>::max(), nullptr,
                      u"-1.7976931348623157e+308"),
  };
#undef BRACKENMOOR_ROW
  for (const auto& [label, outcome, expected, shown] : cases) {
    SCOPED_TRACE(label);
    // No row expects null as a registered default, so null is free to mean "refused" here.
    if (expected == nullptr) {
      // Ends this row before the refusal is dereferenced below; the remaining rows still run.
      if (!outcome.refusal) {
        ADD_FAILURE() << "not refused: " << ToUtf8(outcome.defaultValue->ToString());
        continue;
      }
      // The space after the value is part of the search: without it, a message about 2560 would
      // also match the row that expects 256.
      EXPECT_NE(outcome.refusal->find(u"The default value " + shown + u" "), std::u16string::npos)
          << ToUtf8(*outcome.refusal);
      // The message must also name the property, so that whoever registers a class with many
      // defaults can find the wrong one.
      EXPECT_NE(outcome.refusal->find(u"Level"), std::u16string::npos);
    } else {
      if (outcome.refusal) {
        ADD_FAILURE() << "refused: " << ToUtf8(*outcome.refusal);
        continue;
      }
      // The type is checked as well as the value: the default 3.0 of an int32_t property must be
      // stored as an Int32, not as the Double it was given as.
      EXPECT_EQ(&outcome.defaultValue->GetType(), &expected->GetType());
      // Equals compares boxed values, by which NaN equals NaN; with == on the numbers, the row
      // that registers NaN for a double could not pass.
      EXPECT_TRUE(Equals(outcome.defaultValue.get(), expected.get()))
          << ToUtf8(outcome.defaultValue->ToString());
    }
  }
}

}  // namespace
}  // namespace brackenmoor::platform
