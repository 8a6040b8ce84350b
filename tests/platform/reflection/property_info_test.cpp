// Registered properties: their listing, traits, reading and writing.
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

std::vector<std::u16string> Names(std::span<const PropertyInfo* const> properties) {
  std::vector<std::u16string> names;
  for (const PropertyInfo* property : properties)
    names.push_back(property->Name());
  return names;
}

TEST(TypeGetProperties, ListsTheTypesOwnInRegistrationOrderThenEachBasesWithHiddenOnesIncluded) {
  struct Case {
    BindingFlags flags;
    std::vector<std::u16string> names;
  };
  const std::vector<std::u16string> derivedOwn{u"Title",   u"Name",  u"Id",     u"Tag",
                                               u"Color",   u"Ratio", u"Serial", u"Fragile",
                                               u"Brittle", u"Owner", u"Note"};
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
    SCOPED_TRACE(ToUtf8(ToString(flags)));
    EXPECT_EQ(Names(Type::Of<props::Derived>().GetProperties(flags)), names);
  }
  EXPECT_EQ(Names(Type::Of<props::Base>().GetProperties(F::Static | F::Public)),
            (std::vector<std::u16string>{u"Instances"}));
  EXPECT_EQ(Names(Type::Of<props::Base>().GetProperties(F::Instance | F::Public | F::NonPublic)),
            (std::vector<std::u16string>{u"Size", u"Title", u"Secret"}));
  // A type without properties of its own lists its bases'; an unregistered one lists none.
  EXPECT_EQ(Names(Type::Of<props::MoreDerived>().GetProperties()), all);
  struct Unregistered : Object {};
  EXPECT_TRUE(Type::Of<Unregistered>().GetProperties().empty());
}

TEST(TypeGetProperties, GivesTheSameListEveryTime) {
  const auto first = Type::Of<props::Derived>().GetProperties(F::Instance | F::Public);
  const auto second = Type::Of<props::Derived>().GetProperties(F::Instance | F::Public);
  EXPECT_EQ(first.data(), second.data());
  EXPECT_EQ(first[0], &Declared(Type::Of<props::Derived>(), u"Title"));
  EXPECT_EQ(first[first.size() - 1], &Declared(Type::Of<props::Base>(), u"Title"));
}

TEST(BindingFlagsToString, NamesTheFlagsInTheOrderOfTheirValues) {
  EXPECT_EQ(ToString(F::Instance | F::Public | F::GetProperty), u"Instance, Public, GetProperty");
  EXPECT_EQ(static_cast<int>(F::Instance | F::Public | F::GetProperty), 0x1014);
  EXPECT_EQ(ToString(F::Public | F::Static), u"Static, Public");
  EXPECT_EQ(ToString(F::Default), u"Default");
  EXPECT_EQ(ToString(static_cast<BindingFlags>(0x80 | 0x4)), u"132");
}

TEST(PropertyInfo, ReportsItsTraits) {
  const Type& derived = Type::Of<props::Derived>();
  const PropertyInfo& name = Declared(derived, u"Name");
  EXPECT_EQ(name.Name(), u"Name");
  EXPECT_EQ(&name.PropertyType(), &Type::Of<String>());
  EXPECT_EQ(&name.DeclaringType(), &derived);
  EXPECT_TRUE(name.CanRead());
  EXPECT_TRUE(name.CanWrite());
  EXPECT_TRUE(name.IsPublic());
  EXPECT_FALSE(name.IsStatic());
  EXPECT_TRUE(name.IsBrowsable());
  EXPECT_TRUE(name.HasDefaultValue());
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
  Declared(Type::Of<props::Base>(), u"Instances").SetValue(nullptr, Box(3));
  EXPECT_EQ(Unbox<int>(Declared(Type::Of<props::Base>(), u"Instances").GetValue(target)), 3);

  // Objects pass by reference; texts and objects may be null.
  const ObjectRef owner = Box(u"owner");
  Declared(derived, u"Owner").SetValue(target, owner);
  EXPECT_EQ(object->_owner, owner);
  EXPECT_EQ(Declared(derived, u"Owner").GetValue(target), owner);
  Declared(derived, u"Owner").SetValue(target, nullptr);
  EXPECT_EQ(object->_owner, nullptr);
  Declared(derived, u"Note").SetValue(target, Box(u"n"));
  EXPECT_EQ(object->_note, Text(u"n"));
  Declared(derived, u"Note").SetValue(target, nullptr);
  EXPECT_EQ(object->_note, std::nullopt);
  EXPECT_EQ(Declared(derived, u"Note").GetValue(target), nullptr);
}

TEST(PropertyInfo, AReadOrWriteThatCannotBeDoneSaysWhy) {
  const Type& derived = Type::Of<props::Derived>();
  auto object = std::make_shared<props::Derived>();
  const ObjectRef target = object;

  try {
    Declared(derived, u"Id").SetValue(target, Box(std::int64_t{2}));
    ADD_FAILURE() << "no error";
  } catch (const ArgumentException& e) {
    EXPECT_NE(e.Message().find(u"has no setter"), std::u16string::npos);
  }
  try {
    Declared(derived, u"Name").SetValue(target, Box(5));
    ADD_FAILURE() << "no error";
  } catch (const ArgumentException& e) {
    EXPECT_NE(e.Message().find(u"brackenmoor::platform::Int32"), std::u16string::npos);
    EXPECT_NE(e.Message().find(u"brackenmoor::platform::String"), std::u16string::npos);
  }
  // An int64 property takes only an Int64, as boxed values keep their type.
  EXPECT_THROW(Declared(derived, u"Color").SetValue(target, Box(std::int64_t{1})),
               ArgumentException);
  EXPECT_THROW(Declared(derived, u"Color").SetValue(target, nullptr), ArgumentException);
  EXPECT_EQ(object->_color, 7);

  EXPECT_THROW(Declared(derived, u"Name").GetValue(nullptr), TargetException);
  EXPECT_THROW(Declared(derived, u"Name").SetValue(nullptr, Box(u"x")), TargetException);
  EXPECT_THROW(Declared(derived, u"Name").GetValue(std::make_shared<props::Base>()),
               TargetException);
  EXPECT_THROW(
      Declared(Type::Of<props::Base>(), u"Size").GetValue(std::make_shared<props::Other>()),
      TargetException);
  EXPECT_THROW(Declared(derived, u"Name").ShouldSerializeValue(Box(1)), TargetException);

  // What a getter or setter raises passes unchanged.
  object->_fragileFails = true;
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
    void (*change)(props::Derived&);
    bool before;
    bool after;
  };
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Declared(derived, c.property).ShouldSerializeValue(target), c.before);
    c.change(*object);
    EXPECT_EQ(Declared(derived, c.property).ShouldSerializeValue(target), c.after);
  }
  EXPECT_TRUE(Declared(Type::Of<props::Base>(), u"Instances").ShouldSerializeValue(nullptr));

  // NaN equals NaN, as boxed values compare.
  auto gauge = std::make_shared<props::Gauge>();
  const PropertyInfo& level = Declared(Type::Of<props::Gauge>(), u"Level");
  EXPECT_FALSE(level.ShouldSerializeValue(gauge));
  gauge->_level = 1;
  EXPECT_TRUE(level.ShouldSerializeValue(gauge));
}

TEST(TypeBuilder, AModifierWithoutAPropertyOrADefaultOfAnotherTypeIsRefused) {
  struct Lonely : Object {
    int Value() const { return 0; }
  };
  EXPECT_THROW(RegisterType<Lonely>().Browsable(false), InvalidOperationException);
  EXPECT_THROW(RegisterType<Lonely>().Property(u"Value", &Lonely::Value).DefaultValue(u"zero"),
               InvalidOperationException);
  EXPECT_THROW(RegisterType<Lonely>().Property(u"Value", &Lonely::Value).DefaultValue(nullptr),
               InvalidOperationException);
}

}  // namespace
}  // namespace brackenmoor::platform
