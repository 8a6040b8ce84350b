// TypeDescriptor, PropertyDescriptor and PropertyDescriptorCollection.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/component_model/type_descriptor.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "support/property_types.h"
#include "support/recording_descriptor.h"

namespace brackenmoor::platform {
namespace {

std::vector<std::u16string> Names(const PropertyDescriptorCollection& collection) {
  std::vector<std::u16string> names;
  for (const PropertyDescriptor& descriptor : collection)
    names.push_back(descriptor.Name());
  return names;
}

TEST(TypeDescriptor, DescribesTheRuntimeTypesPublicInstancePropertiesOnePerName) {
  const ObjectRef component = std::make_shared<props::Derived>();
  const auto properties = TypeDescriptor::GetProperties(component);
  EXPECT_EQ(Names(*properties), (std::vector<std::u16string>{
                                    u"Title", u"Name", u"Id", u"Tag", u"Color", u"Ratio", u"Serial",
                                    u"Fragile", u"Brittle", u"Owner", u"Note", u"Size"}));
  EXPECT_EQ(properties->Count(), 12);
  EXPECT_TRUE(properties->IsReadOnly());
  EXPECT_EQ(TypeDescriptor::GetProperties(component), properties) << "made once per type";
  EXPECT_EQ(TypeDescriptor::GetProperties(Type::Of<props::Derived>()), properties);

  // The runtime type counts, not the static one.
  const ObjectRef base = std::make_shared<props::Base>();
  EXPECT_EQ(Names(*TypeDescriptor::GetProperties(base)),
            (std::vector<std::u16string>{u"Size", u"Title"}));
  EXPECT_THROW(TypeDescriptor::GetProperties(ObjectRef()), ArgumentNullException);
  EXPECT_EQ(TypeDescriptor::GetProperties(Box(1))->Count(), 0);
}

TEST(TypeDescriptor, ADescriptorReadsWritesAndTestsThroughItsProperty) {
  auto object = std::make_shared<props::Derived>();
  const ObjectRef component = object;
  const auto properties = TypeDescriptor::GetProperties(component);
  const auto title = properties->Find(u"Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(ToString(title->GetValue(component)), u"derived") << "the derived Title";
  title->SetValue(component, Box(u"new"));
  EXPECT_EQ(object->_title, u"new");
  EXPECT_EQ(object->_baseTitle, u"base");
  EXPECT_EQ(&title->ComponentType(), &Type::Of<props::Derived>());
  EXPECT_EQ(&title->PropertyType(), &Type::Of<String>());

  EXPECT_TRUE(properties->Find(u"Id")->IsReadOnly());
  EXPECT_FALSE(properties->Find(u"Name")->IsReadOnly());
  EXPECT_FALSE(properties->Find(u"Tag")->IsBrowsable());
  EXPECT_TRUE(properties->Find(u"Name")->IsBrowsable());
  EXPECT_FALSE(properties->Find(u"Name")->ShouldSerializeValue(component));
  object->_name = u"set";
  EXPECT_TRUE(properties->Find(u"Name")->ShouldSerializeValue(component));
  EXPECT_THROW(properties->Find(u"Id")->SetValue(component, Box(std::int64_t{3})),
               ArgumentException);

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
  holder->SetValue(component, Box(u"Grüße"));
  EXPECT_EQ(object->_holder, "Grüße");
  EXPECT_TRUE(holder->ShouldSerializeValue(component));
  EXPECT_THROW(holder->SetValue(component, nullptr), ArgumentException);

  const auto limit = properties->Find(u"Limit");
  EXPECT_EQ(&limit->PropertyType(), &Type::Of<Int32>());
  EXPECT_EQ(limit->GetValue(component), nullptr);
  EXPECT_FALSE(limit->ShouldSerializeValue(component));
  limit->SetValue(component, Box(3));
  EXPECT_TRUE(Equals(limit->GetValue(component), Box(3)));
  EXPECT_TRUE(limit->ShouldSerializeValue(component));

  const auto tint = properties->Find(u"Tint");
  EXPECT_EQ(&tint->PropertyType(), &Type::Of<Boxed<props::Shade>>());
  EXPECT_EQ(ToString(tint->GetValue(component)), u"Light");
  tint->SetValue(component, Box(props::Shade::Dark));
  EXPECT_EQ(ToString(tint->GetValue(component)), u"Dark");
  EXPECT_TRUE(tint->ShouldSerializeValue(component));
  EXPECT_THROW(tint->SetValue(component, Box(1)), ArgumentException);

  const auto partner = properties->Find(u"Partner");
  EXPECT_EQ(&partner->PropertyType(), &Type::Of<props::Derived>());
  EXPECT_THROW(partner->SetValue(component, std::make_shared<props::Base>()), ArgumentException);

  EXPECT_EQ(&properties->Find(u"Temperature")->PropertyType(), &Type::Of<Double>());
  EXPECT_FALSE(properties->Find(u"Temperature")->ShouldSerializeValue(component));
}

TEST(TypeDescriptor, AComponentThatDescribesItselfGivesItsOwnDescriptors) {
  recording::Log log;
  auto self = std::make_shared<recording::SelfDescribed>("self");
  self->properties->Add(std::make_shared<recording::Descriptor>(u"A", log, recording::Behaviour{}));
  EXPECT_EQ(TypeDescriptor::GetProperties(self), self->properties);
  self->failToDescribe = true;
  EXPECT_THROW(TypeDescriptor::GetProperties(self), std::runtime_error);
  self->failToDescribe = false;
  self->properties = nullptr;
  EXPECT_THROW(TypeDescriptor::GetProperties(self), InvalidOperationException);
  EXPECT_TRUE(log.empty());
}

TEST(PropertyDescriptorCollection, EnumeratesItsDescriptorsAndNoticesChanges) {
  recording::Log log;
  auto a = std::make_shared<recording::Descriptor>(u"A", log, recording::Behaviour{});
  auto b = std::make_shared<recording::Descriptor>(u"B", log, recording::Behaviour{});
  PropertyDescriptorCollection collection{a, b};
  EXPECT_EQ(&collection[1], b.get());
  EXPECT_THROW(collection[2], ArgumentOutOfRangeException);
  EXPECT_THROW(collection[-1], ArgumentOutOfRangeException);

  auto enumerator = collection.GetEnumerator();
  EXPECT_THROW(enumerator->Current(), InvalidOperationException);
  ASSERT_TRUE(enumerator->MoveNext());
  EXPECT_EQ(enumerator->Current(), a);
  ASSERT_TRUE(enumerator->MoveNext());
  EXPECT_EQ(enumerator->Current(), b);
  EXPECT_FALSE(enumerator->MoveNext());
  EXPECT_FALSE(enumerator->MoveNext());
  EXPECT_THROW(enumerator->Current(), InvalidOperationException);

  auto walking = collection.GetEnumerator();
  ASSERT_TRUE(walking->MoveNext());
  collection.Remove(a.get());
  EXPECT_THROW(walking->MoveNext(), InvalidOperationException);
  EXPECT_EQ(Names(collection), (std::vector<std::u16string>{u"B"}));
  collection.Insert(0, a);
  EXPECT_EQ(Names(collection), (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_THROW(collection.Add(nullptr), ArgumentNullException);
  EXPECT_THROW(collection.Insert(3, a), ArgumentOutOfRangeException);
  collection.Clear();
  EXPECT_EQ(collection.Count(), 0);

  PropertyDescriptorCollection fixed({a}, true);
  EXPECT_THROW(fixed.Add(b), NotSupportedException);
  EXPECT_THROW(fixed.Remove(a.get()), NotSupportedException);
  EXPECT_THROW(fixed.Clear(), NotSupportedException);
  EXPECT_THROW(PropertyDescriptorCollection({a, nullptr}), ArgumentNullException);
}

}  // namespace
}  // namespace brackenmoor::platform
