// TypeDescriptor, PropertyDescriptor and PropertyDescriptorCollection.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/component_model/type_descriptor.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type_builder.h"
#include "brackenmoor/platform/core/type_registration.h"
#include "brackenmoor/platform/core/value_sink.h"
#include "support/property_types.h"
#include "support/recording_descriptor.h"

namespace brackenmoor::platform {
namespace {

// Keeps the collection's own order, so comparing the result with a vector checks order and count
// as well as the names themselves.
std::vector<std::u16string> Names(const PropertyDescriptorCollection& collection) {
  std::vector<std::u16string> names;
  for (const PropertyDescriptor& descriptor : collection)
    names.push_back(descriptor.Name());
  return names;
}

// Derived and Base both have a Title, yet the list holds it once, at the front, while Size, which
// comes from Base alone, stands last. A class's own properties thus come before inherited ones,
// and an inherited name already taken is left out.
TEST(TypeDescriptor, DescribesTheRuntimeTypesPublicInstancePropertiesOnePerName) {
  const ObjectRef component = std::make_shared<props::Derived>();
  const auto properties = TypeDescriptor::GetProperties(component);
  // The parentheses around the vector keep the preprocessor from splitting the braced list into
  // several macro arguments at its commas.
  EXPECT_EQ(Names(*properties), (std::vector<std::u16string>{
                                    u"Title", u"Name", u"Id", u"Tag", u"Color", u"Ratio", u"Serial",
                                    u"Fragile", u"Brittle", u"Owner", u"Note", u"Size"}));
  EXPECT_EQ(properties->Count(), 12);
  EXPECT_TRUE(properties->IsReadOnly());
  // This compares pointers, not contents: a second request must give the very same collection
  // object, whether it is made by component or, as below, by type.
  EXPECT_EQ(TypeDescriptor::GetProperties(component), properties) << "made once per type";
  EXPECT_EQ(TypeDescriptor::GetProperties(Type::Of<props::Derived>()), properties);

  // The runtime type counts, not the static one.
  const ObjectRef base = std::make_shared<props::Base>();
  EXPECT_EQ(Names(*TypeDescriptor::GetProperties(base)),
            (std::vector<std::u16string>{u"Size", u"Title"}));
  // An empty reference has no runtime type to look up, so it is an error. A component whose type
  // has no properties, such as the boxed int below, gives an empty collection instead, so the
  // result can be used without a null check.
  EXPECT_THROW(TypeDescriptor::GetProperties(ObjectRef()), ArgumentNullException);
  EXPECT_EQ(TypeDescriptor::GetProperties(Box(1))->Count(), 0);
}

TEST(TypeDescriptor, ADescriptorReadsWritesAndTestsThroughItsProperty) {
  auto object = std::make_shared<props::Derived>();
  // Both pointers share one object, so what a descriptor writes through `component` can be checked
  // directly on the fields of `object`.
  const ObjectRef component = object;
  const auto properties = TypeDescriptor::GetProperties(component);
  const auto title = properties->Find(u"Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(ToString(title->GetValue(component)), u"derived") << "the derived Title";
  title->SetValue(component, Box(u"new"));
  EXPECT_EQ(object->_title, u"new");
  // The base class's own title field keeps its text, which shows that the write went to the
  // derived Title alone.
  EXPECT_EQ(object->_baseTitle, u"base");
  // Types are compared by address: the same type must be represented by the same Type object
  // wherever it is asked for.
  EXPECT_EQ(&title->ComponentType(), &Type::Of<props::Derived>());
  EXPECT_EQ(&title->PropertyType(), &Type::Of<String>());

  EXPECT_TRUE(properties->Find(u"Id")->IsReadOnly());
  EXPECT_FALSE(properties->Find(u"Name")->IsReadOnly());
  // Tag is in the list of names above all the same: being unbrowsable is a flag for the reader of
  // the collection to act on and does not remove the property from it.
  EXPECT_FALSE(properties->Find(u"Tag")->IsBrowsable());
  EXPECT_TRUE(properties->Find(u"Name")->IsBrowsable());
  EXPECT_FALSE(properties->Find(u"Name")->ShouldSerializeValue(component));
  // Setting the field behind the descriptor's back still changes the next answer, so
  // ShouldSerializeValue must look at the current value and not remember whether SetValue was
  // called.
  object->_name = u"set";
  EXPECT_TRUE(properties->Find(u"Name")->ShouldSerializeValue(component));
  // A write to a read-only property has to fail loudly; ignoring it would leave the caller
  // believing that the value was stored.
  EXPECT_THROW(properties->Find(u"Id")->SetValue(component, Box(std::int64_t{3})),
               ArgumentException);

  // Find matches case exactly unless its second argument is true. A name it does not know gives
  // null and not an exception, so callers must test the result before using it.
  EXPECT_EQ(properties->Find(u"title"), nullptr);
  EXPECT_EQ(properties->Find(u"title", true), title);
  EXPECT_EQ(properties->Find(u"Secret"), nullptr);
  EXPECT_EQ(properties->Find(u"Instances"), nullptr);
}

TEST(TypeDescriptor, DescribesPropertiesOfAnyBoxableTypeByTheirBoxes) {
  auto object = std::make_shared<props::Account>();
  const ObjectRef component = object;
  const auto properties = TypeDescriptor::GetProperties(component);
  EXPECT_EQ(Names(*properties),
            (std::vector<std::u16string>{u"Holder", u"Limit", u"Rate", u"Tint", u"Partner",
                                         u"Temperature", u"Nickname"}));
  const auto holder = properties->Find(u"Holder");
  EXPECT_EQ(&holder->PropertyType(), &Type::Of<String>());
  // The box carries UTF-16 text while the field is compared with narrow text, so the write has to
  // convert. In "Grüße" the ü and ß are one UTF-16 unit each but two bytes each in UTF-8, five
  // units against seven bytes, so copying unit by unit would fail here.
  holder->SetValue(component, Box(u"Grüße"));
  EXPECT_EQ(object->_holder, "Grüße");
  EXPECT_TRUE(holder->ShouldSerializeValue(component));
  // Holder cannot be null, so a null is refused. Limit below differs: there a null is what a
  // reader gets when no value is set.
  EXPECT_THROW(holder->SetValue(component, nullptr), ArgumentException);

  const auto limit = properties->Find(u"Limit");
  // The property type is plain Int32 although the value can be absent. Absence shows only as a
  // null from GetValue, and such a value is not worth serializing.
  EXPECT_EQ(&limit->PropertyType(), &Type::Of<Int32>());
  EXPECT_EQ(limit->GetValue(component), nullptr);
  EXPECT_FALSE(limit->ShouldSerializeValue(component));
  limit->SetValue(component, Box(3));
  // Equals compares what the boxes hold. EXPECT_EQ on the two references would ask whether they
  // are the same box, which is not the question here.
  EXPECT_TRUE(Equals(limit->GetValue(component), Box(3)));
  EXPECT_TRUE(limit->ShouldSerializeValue(component));

  const auto tint = properties->Find(u"Tint");
  // An enum's property type is its box type, and the box's text is the enumerator's name, so the
  // value can be checked by name.
  EXPECT_EQ(&tint->PropertyType(), &Type::Of<Boxed<props::Shade>>());
  EXPECT_EQ(ToString(tint->GetValue(component)), u"Light");
  tint->SetValue(component, Box(props::Shade::Dark));
  EXPECT_EQ(ToString(tint->GetValue(component)), u"Dark");
  EXPECT_TRUE(tint->ShouldSerializeValue(component));
  // An int is not converted to the enum: the box must hold a Shade, or the write throws.
  EXPECT_THROW(tint->SetValue(component, Box(1)), ArgumentException);

  const auto partner = properties->Find(u"Partner");
  EXPECT_EQ(&partner->PropertyType(), &Type::Of<props::Derived>());
  // The pointer converts to an object reference without trouble, so the compiler cannot catch
  // this. The check is made at run time on the object's actual type, and a Base is not a Derived.
  EXPECT_THROW(partner->SetValue(component, std::make_shared<props::Base>()), ArgumentException);

  EXPECT_EQ(&properties->Find(u"Temperature")->PropertyType(), &Type::Of<Double>());
  EXPECT_FALSE(properties->Find(u"Temperature")->ShouldSerializeValue(component));
}

// Writes down every value it is given, by its kind: "Int32 -7", "String Oslo", "Null", "Item
// Shade Dark".
class RecordingSink final : public ValueSink {
 public:
  // One entry per call, so a vector with a single string also proves that the sink was called
  // exactly once.
  std::vector<std::string> log;
  const char16_t* lastText = nullptr;  // where the last text given lies

  void Null() override { log.emplace_back("Null"); }
  void Value(bool value) override { Note("Boolean", value ? "True" : "False"); }
  void Value(char16_t value) override { Note("Char", ToUtf8(std::u16string(1, value))); }
  // std::to_string has no overload for the 8-bit types, so they are promoted to int and logged as
  // digits; streaming them would print characters instead.
  void Value(std::int8_t value) override { Note("SByte", std::to_string(value)); }
  void Value(std::uint8_t value) override { Note("Byte", std::to_string(value)); }
  void Value(std::int16_t value) override { Note("Int16", std::to_string(value)); }
  void Value(std::uint16_t value) override { Note("UInt16", std::to_string(value)); }
  void Value(std::int32_t value) override { Note("Int32", std::to_string(value)); }
  void Value(std::uint32_t value) override { Note("UInt32", std::to_string(value)); }
  void Value(std::int64_t value) override { Note("Int64", std::to_string(value)); }
  void Value(std::uint64_t value) override { Note("UInt64", std::to_string(value)); }
  // std::to_string writes six decimals, which is why 0.25 is expected as "0.250000". A float is
  // logged here too, under "Double".
  void Value(double value) override { Note("Double", std::to_string(value)); }
  void Value(std::u16string_view value) override {
    // The address is kept for comparison only. The text belongs to the caller and may be gone
    // after this call, so it must not be read through this pointer later.
    lastText = value.data();
    Note("String", ToUtf8(value));
  }
  // Receives what has no Value overload of its own. The name comes from the runtime type, so an
  // object is logged under its actual class. The item is dereferenced unchecked, since a null
  // reference is expected at Null() instead.
  void Item(const ObjectRef& item) override {
    Note("Item", ToUtf8(item->GetType().Name()) + " " + ToUtf8(item->ToString()));
  }

 private:
  // The inner parentheses matter: " " + value makes a std::string first, whereas kind + " " would
  // try to add two char pointers and not compile.
  void Note(const char* kind, const std::string& value) { log.push_back(kind + (" " + value)); }
};

// A property of every value type that a sink takes as it is, and of the others.
class Kinds final : public Object {
 public:
  bool flag = true;
  char16_t letter = u'\u00e9';
  std::int8_t tiny = -8;
  std::uint8_t byte = 200;
  std::int16_t shortNumber = -300;
  // Too large for a signed 16-bit number, whose maximum is 32767: if it were passed on as Int16 it
  // would be logged as -5536. The other large unsigned values reveal a wrong sign in the same way.
  std::uint16_t unsignedShort = 60000;
  std::int32_t number = -7;
  std::uint32_t unsignedNumber = 4000000000u;
  // Declared as long long on purpose of type, not range: where std::int64_t is long, this is a
  // distinct C++ type of the same width, and it must still arrive as Int64.
  long long wide = -5'000'000'000;
  std::uint64_t unsignedWide = 18'000'000'000'000'000'000u;
  // A quarter is exact in binary, so widening the float to double leaves no stray digits in the
  // log.
  float single = 0.25f;
  double real = -1.5;
  std::u16string text = u"Oslo";
  std::string utf8 = "Grüße";
  // One empty and one filled optional: the first must arrive as a null, the second as the bare
  // number with no trace of the optional.
  std::optional<std::int32_t> none;
  std::optional<std::int32_t> some = 4;
  Text nullText;
  props::Shade shade = props::Shade::Dark;
  props::Celsius celsius{36.6};
  std::shared_ptr<Object> nothing;
  std::shared_ptr<Object> boxed = Box(9);  // an object that is a box
  std::shared_ptr<props::Base> object = std::make_shared<props::Base>();
};

// Being a namespace-scope object, it registers the type during static initialization, before the
// tests run. Text's getter spells out its reference return type because a lambda without one would
// deduce std::u16string and return a copy, which the address check further down would notice. The
// getters have no setters beside them.
const TypeRegistration kKinds{
    RegisterType<Kinds>()
        .Base<Object>()
        .Property(u"Flag", [](const Kinds& k) { return k.flag; })
        .Property(u"Letter", [](const Kinds& k) { return k.letter; })
        .Property(u"Tiny", [](const Kinds& k) { return k.tiny; })
        .Property(u"Byte", [](const Kinds& k) { return k.byte; })
        .Property(u"Short", [](const Kinds& k) { return k.shortNumber; })
        .Property(u"UnsignedShort", [](const Kinds& k) { return k.unsignedShort; })
        .Property(u"Number", [](const Kinds& k) { return k.number; })
        .Property(u"UnsignedNumber", [](const Kinds& k) { return k.unsignedNumber; })
        .Property(u"Wide", [](const Kinds& k) { return k.wide; })
        .Property(u"UnsignedWide", [](const Kinds& k) { return k.unsignedWide; })
        .Property(u"Single", [](const Kinds& k) { return k.single; })
        .Property(u"Real", [](const Kinds& k) { return k.real; })
        .Property(u"Text", [](const Kinds& k) -> const std::u16string& { return k.text; })
        .Property(u"Utf8", [](const Kinds& k) { return k.utf8; })
        .Property(u"None", [](const Kinds& k) { return k.none; })
        .Property(u"Some", [](const Kinds& k) { return k.some; })
        .Property(u"NullText", [](const Kinds& k) { return k.nullText; })
        .Property(u"Shade", [](const Kinds& k) { return k.shade; })
        .Property(u"Celsius", [](const Kinds& k) { return k.celsius; })
        .Property(u"Nothing", [](const Kinds& k) { return k.nothing; })
        .Property(u"Boxed", [](const Kinds& k) { return k.boxed; })
        .Property(u"Object", [](const Kinds& k) { return k.object; })};

// The direct path: the descriptor hands its value to the sink. A fresh sink for every call keeps
// the entries of one property apart from those of another.
std::vector<std::string> Read(const PropertyDescriptor& descriptor, const ObjectRef& component) {
  RecordingSink sink;
  descriptor.ReadValue(component, sink);
  return sink.log;
}

// The reference path for comparison: GetValue makes a box first, and the sink's Take sorts it into
// Null, a Value overload or Item.
std::vector<std::string> Boxed(const PropertyDescriptor& descriptor, const ObjectRef& component) {
  RecordingSink sink;
  sink.Take(descriptor.GetValue(component));
  return sink.log;
}

// What ReadValue gives is what GetValue's box gives taken by the sink, for every kind; the sink's
// own kinds arrive unboxed, the others as their items.
TEST(PropertyDescriptorReadValue, GivesTheValueOfGetValueByItsKind) {
  const ObjectRef component = std::make_shared<Kinds>();
  const auto properties = TypeDescriptor::GetProperties(component);
  const std::vector<std::pair<std::u16string, std::string>> expected = {
      {u"Flag", "Boolean True"},
      {u"Letter", "Char é"},
      {u"Tiny", "SByte -8"},
      {u"Byte", "Byte 200"},
      {u"Short", "Int16 -300"},
      {u"UnsignedShort", "UInt16 60000"},
      {u"Number", "Int32 -7"},
      {u"UnsignedNumber", "UInt32 4000000000"},
      {u"Wide", "Int64 -5000000000"},
      {u"UnsignedWide", "UInt64 18000000000000000000"},
      {u"Single", "Double 0.250000"},
      {u"Real", "Double -1.500000"},
      {u"Text", "String Oslo"},
      {u"Utf8", "String Grüße"},
      {u"None", "Null"},
      {u"Some", "Int32 4"},
      {u"NullText", "Null"},
      {u"Shade", "Item Shade Dark"},
      {u"Celsius", "Double 36.600000"},
      {u"Nothing", "Null"},
      {u"Boxed", "Int32 9"},
      {u"Object", "Item Base props::Base"},
  };
  // Checked before the loop so that a property added to Kinds without an expectation fails here,
  // instead of going untested.
  ASSERT_EQ(static_cast<std::size_t>(properties->Count()), expected.size());
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(ToUtf8(name));
    const auto descriptor = properties->Find(name);
    ASSERT_NE(descriptor, nullptr);
    // Both paths are held against the same literal text. Comparing them only with each other would
    // let a mistake they share go unseen.
    EXPECT_EQ(Read(*descriptor, component), std::vector<std::string>{value});
    EXPECT_EQ(Boxed(*descriptor, component), std::vector<std::string>{value});
  }
  // The properties of the other test classes, the same both ways.
  for (const ObjectRef& other : {ObjectRef(std::make_shared<props::Account>()),
                                 ObjectRef(std::make_shared<props::Derived>())}) {
    for (const PropertyDescriptor& descriptor : *TypeDescriptor::GetProperties(other)) {
      SCOPED_TRACE(ToUtf8(descriptor.Name()));
      // No expected values are given for these classes; only agreement between the two paths is
      // checked, property by property.
      EXPECT_EQ(Read(descriptor, other), Boxed(descriptor, other));
    }
  }
}

// A getter that gives a reference to its text gives the text itself: nothing is copied.
TEST(PropertyDescriptorReadValue, ATextGetterReferenceIsPassedOnUncopied) {
  const auto kinds = std::make_shared<Kinds>();
  RecordingSink sink;
  TypeDescriptor::GetProperties(kinds)->Find(u"Text")->ReadValue(kinds, sink);
  // A copy would hold the same characters at another address, so only the pointers can tell the
  // two cases apart.
  EXPECT_EQ(sink.lastText, kinds->text.data());
}

// Errors are those of GetValue: a getter's own, and a component of another class.
TEST(PropertyDescriptorReadValue, RaisesAsGetValueDoes) {
  auto derived = std::make_shared<props::Derived>();
  derived->_fragileFails = true;
  const auto fragile = TypeDescriptor::GetProperties(derived)->Find(u"Fragile");
  RecordingSink sink;
  // The getter's exception arrives as it was thrown, not wrapped in another type.
  EXPECT_THROW(fragile->ReadValue(derived, sink), std::runtime_error);
  EXPECT_THROW(fragile->ReadValue(std::make_shared<props::Other>(), sink), TargetException);
  // A null component is a TargetException here, as a component of the wrong class is, and not the
  // ArgumentNullException that GetProperties throws for an empty reference.
  EXPECT_THROW(fragile->ReadValue(nullptr, sink), TargetException);
  // None of the three failures may leave an entry behind: the sink is not called until a value has
  // been obtained.
  EXPECT_TRUE(sink.log.empty());
}

// A descriptor of a class of its own reads through its GetValue, whose box the sink takes.
TEST(PropertyDescriptorReadValue, ADescriptorOfAnotherClassReadsThroughGetValue) {
  recording::Log log;
  const auto self = std::make_shared<recording::SelfDescribed>("self");
  const recording::Descriptor plain(u"A", log, recording::Behaviour{});
  EXPECT_EQ(Read(plain, self), std::vector<std::string>{"String A-value"});
  // The log holds exactly one entry, so the value was fetched once and through GetValue.
  EXPECT_EQ(log, recording::Log{"A.GetValue(self)"});
  recording::Behaviour fails;
  fails.failGet = true;
  const recording::Descriptor failing(u"B", log, fails);
  RecordingSink sink;
  EXPECT_THROW(failing.ReadValue(self, sink), std::runtime_error);
  EXPECT_TRUE(sink.log.empty());
}

TEST(TypeDescriptor, AComponentThatDescribesItselfGivesItsOwnDescriptors) {
  recording::Log log;
  auto self = std::make_shared<recording::SelfDescribed>("self");
  self->properties->Add(std::make_shared<recording::Descriptor>(u"A", log, recording::Behaviour{}));
  // The same pointer must come back, not a copy, so later changes to the component's own
  // collection are visible to whoever holds it.
  EXPECT_EQ(TypeDescriptor::GetProperties(self), self->properties);
  self->failToDescribe = true;
  // The component's own error passes through unchanged, while a component that describes itself
  // with null, as below, is turned into an InvalidOperationException instead of an empty
  // collection.
  EXPECT_THROW(TypeDescriptor::GetProperties(self), std::runtime_error);
  self->failToDescribe = false;
  self->properties = nullptr;
  EXPECT_THROW(TypeDescriptor::GetProperties(self), InvalidOperationException);
  // Describing a component must not touch values: no operation of the descriptor was logged.
  EXPECT_TRUE(log.empty());
}

TEST(PropertyDescriptorCollection, EnumeratesItsDescriptorsAndNoticesChanges) {
  recording::Log log;
  auto a = std::make_shared<recording::Descriptor>(u"A", log, recording::Behaviour{});
  auto b = std::make_shared<recording::Descriptor>(u"B", log, recording::Behaviour{});
  PropertyDescriptorCollection collection{a, b};
  EXPECT_EQ(&collection[1], b.get());
  // Valid indexes run from 0 to Count() - 1, here 0 and 1. The index is signed, so -1 has to be
  // caught as well.
  EXPECT_THROW(collection[2], ArgumentOutOfRangeException);
  EXPECT_THROW(collection[-1], ArgumentOutOfRangeException);

  auto enumerator = collection.GetEnumerator();
  // An enumerator starts before the first element, so there is no current descriptor until
  // MoveNext has returned true.
  EXPECT_THROW(enumerator->Current(), InvalidOperationException);
  ASSERT_TRUE(enumerator->MoveNext());
  EXPECT_EQ(enumerator->Current(), a);
  ASSERT_TRUE(enumerator->MoveNext());
  EXPECT_EQ(enumerator->Current(), b);
  EXPECT_FALSE(enumerator->MoveNext());
  // Once past the end, it stays there: a further MoveNext gives false again, and Current throws as
  // it did before the start.
  EXPECT_FALSE(enumerator->MoveNext());
  EXPECT_THROW(enumerator->Current(), InvalidOperationException);

  auto walking = collection.GetEnumerator();
  ASSERT_TRUE(walking->MoveNext());
  collection.Remove(a.get());
  // Descriptor B is still left to visit, but any enumerator made before the change is stale and
  // must throw, since its position no longer fits the collection.
  EXPECT_THROW(walking->MoveNext(), InvalidOperationException);
  EXPECT_EQ(Names(collection), (std::vector<std::u16string>{u"B"}));
  // The collection gave up its share in `a` above, but the local pointer still owns the
  // descriptor, so it can be put back.
  collection.Insert(0, a);
  EXPECT_EQ(Names(collection), (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_THROW(collection.Add(nullptr), ArgumentNullException);
  // The collection holds two descriptors, so the position after the last one is 2, and 3 lies
  // beyond it.
  EXPECT_THROW(collection.Insert(3, a), ArgumentOutOfRangeException);
  collection.Clear();
  EXPECT_EQ(collection.Count(), 0);

  // The second argument makes the collection read-only: the changing calls below throw, even for a
  // descriptor that it does contain.
  PropertyDescriptorCollection fixed({a}, true);
  EXPECT_THROW(fixed.Add(b), NotSupportedException);
  EXPECT_THROW(fixed.Remove(a.get()), NotSupportedException);
  EXPECT_THROW(fixed.Clear(), NotSupportedException);
  // Nulls are refused at construction as they are by Add, which is what lets the range loop hand
  // out references.
  EXPECT_THROW(PropertyDescriptorCollection({a, nullptr}), ArgumentNullException);
}

}  // namespace
}  // namespace brackenmoor::platform
