#include "support/property_types.h"

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/core/type.h"

namespace props {

std::u16string ToString(Shade shade) {
  static constexpr brackenmoor::platform::EnumName<Shade> kNames[] = {{Shade::Light, u"Light"},
                                                                      {Shade::Dark, u"Dark"}};
  return brackenmoor::platform::EnumToString(shade, kNames);
}

namespace {

using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;

const TypeRegistration kBase{
    RegisterType<Base>()
        .Base<Object>()
        .Property(u"Size", &Base::Size, &Base::SetSize)
        .DefaultValue(0)
        .Property(u"Title", &Base::Title, &Base::SetTitle)
        .StaticProperty(u"Instances", &Base::Instances, &Base::SetInstances)
        .Property(u"Secret", &Base::Secret, &Base::SetSecret)
        .Internal()};

const TypeRegistration kDerived{RegisterType<Derived>()
                                    .Base<Base>()
                                    .Property(u"Title", &Derived::Title, &Derived::SetTitle)
                                    .Property(u"Name", &Derived::Name, &Derived::SetName)
                                    .DefaultValue(u"")
                                    .Property(u"Id", &Derived::Id)
                                    .Property(u"Tag", &Derived::Tag, &Derived::SetTag)
                                    .Browsable(false)
                                    .Property(u"Color", &Derived::Color, &Derived::SetColor)
                                    .ShouldSerialize(&Derived::ShouldSerializeColor)
                                    .Property(u"Ratio", &Derived::Ratio, &Derived::SetRatio)
                                    .DefaultValue(0.5)
                                    .Property(u"Serial", &Derived::Serial, &Derived::SetSerial)
                                    .DefaultValue(0)
                                    .Property(u"Fragile", &Derived::Fragile, &Derived::SetFragile)
                                    .Property(u"Brittle", &Derived::Brittle, &Derived::SetBrittle)
                                    .Property(u"Owner", &Derived::Owner, &Derived::SetOwner)
                                    .DefaultValue(nullptr)
                                    .Property(u"Note", &Derived::Note, &Derived::SetNote)
                                    .DefaultValue(std::nullopt)};

const TypeRegistration kGauge{RegisterType<Gauge>()
                                  .Base<Object>()
                                  .Property(u"Level", &Gauge::Level, &Gauge::SetLevel)
                                  .DefaultValue(std::numeric_limits<double>::quiet_NaN())};
const TypeRegistration kAccount{
    RegisterType<Account>()
        .Base<Object>()
        .Property(u"Holder", &Account::Holder, &Account::SetHolder)
        .DefaultValue("")
        .Property(u"Limit", &Account::Limit, &Account::SetLimit)
        .DefaultValue(std::nullopt)
        .Property(u"Rate", &Account::Rate, &Account::SetRate)
        .DefaultValue(0)
        .Property(u"Tint", &Account::Tint, &Account::SetTint)
        .DefaultValue(Shade::Light)
        .Property(u"Partner", &Account::Partner, &Account::SetPartner)
        .DefaultValue(nullptr)
        .Property(u"Temperature", &Account::Temperature, &Account::SetTemperature)
        .DefaultValue(Celsius{20})
        .Property(u"Nickname", &Account::Nickname, &Account::SetNickname)};
const TypeRegistration kMoreDerived{RegisterType<MoreDerived>().Base<Derived>()};
const TypeRegistration kOther{RegisterType<Other>().Base<Object>().Property(u"Size", &Other::Size)};

}  // namespace
}  // namespace props
