// Registered classes with every kind of property, for the property and descriptor tests.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/boxing.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/reflection/property_info.h"

namespace props {

using brackenmoor::platform::Object;
using brackenmoor::platform::Text;

/// A base with a public property (default-valued), one that its derived class hides, a static
/// property and a non-public one.
class Base : public Object {
 public:
  std::int32_t Size() const { return _size; }
  void SetSize(std::int32_t size) { _size = size; }
  const std::u16string& Title() const { return _baseTitle; }
  void SetTitle(std::u16string title) { _baseTitle = std::move(title); }
  static std::int32_t Instances() { return instances; }
  static void SetInstances(std::int32_t count) { instances = count; }
  const std::u16string& Secret() const { return _secret; }
  void SetSecret(std::u16string secret) { _secret = std::move(secret); }

  static inline std::int32_t instances = 0;
  std::int32_t _size = 0;
  std::u16string _baseTitle = u"base";
  std::u16string _secret = u"hush";
};

/// Every trait a property can have, and a getter and a setter that fail.
class Derived : public Base {
 public:
  const std::u16string& Title() const { return _title; }
  void SetTitle(std::u16string title) { _title = std::move(title); }
  const std::u16string& Name() const { return _name; }
  void SetName(std::u16string name) { _name = std::move(name); }
  std::int64_t Id() const { return _id; }
  const std::u16string& Tag() const { return _tag; }
  void SetTag(std::u16string tag) { _tag = std::move(tag); }
  std::int32_t Color() const { return _color; }
  void SetColor(std::int32_t color) { _color = color; }
  bool ShouldSerializeColor() const { return _color != 7; }
  std::uint64_t Serial() const { return _serial; }
  void SetSerial(std::uint64_t serial) { _serial = serial; }
  double Ratio() const { return _ratio; }
  void SetRatio(double ratio) { _ratio = ratio; }
  std::int32_t Fragile() const {
    if (_fragileFails)
      throw std::runtime_error("the getter of Fragile fails");
    return _fragile;
  }
  void SetFragile(std::int32_t value) { _fragile = value; }
  std::int32_t Brittle() const { return _brittle; }
  void SetBrittle(std::int32_t value) {
    if (value == 13)
      throw std::runtime_error("the setter of Brittle fails");
    _brittle = value;
  }
  const std::shared_ptr<Object>& Owner() const { return _owner; }
  void SetOwner(std::shared_ptr<Object> owner) { _owner = std::move(owner); }
  const Text& Note() const { return _note; }
  void SetNote(Text note) { _note = std::move(note); }

  std::u16string _title = u"derived";
  std::u16string _name;
  std::int64_t _id = 1;
  std::u16string _tag;
  std::int32_t _color = 7;
  double _ratio = 0.5;
  std::uint64_t _serial = 0;
  bool _fragileFails = false;
  std::int32_t _fragile = 0;
  std::int32_t _brittle = 0;
  std::shared_ptr<Object> _owner;
  Text _note;
};

/// Derives from Derived: a type of its own, so copies between it and Derived are refused.
class MoreDerived final : public Derived {};

/// A number property whose default is NaN.
class Gauge : public Object {
 public:
  double Level() const { return _level; }
  void SetLevel(double level) { _level = level; }
  double _level = std::numeric_limits<double>::quiet_NaN();
};

/// An unrelated class with a property of the same name as Base's.
class Other : public Object {
 public:
  std::int32_t Size() const { return 0; }
};

/// An enumeration with names, as the platform's have: its ToString is declared beside it.
enum class Shade : std::int32_t { Light = 1, Dark = 2 };
std::u16string ToString(Shade shade);

/// A value type of the tests' own, made boxable by the specialisation of Boxing below (as a
/// Double). It has no ==: its values compare as their boxes do.
struct Celsius {
  double degrees = 0;
};

}  // namespace props

template <>
struct brackenmoor::platform::Boxing<props::Celsius> {
  using BoxType = Double;
  using Reference = props::Celsius;
  static ObjectRef ToItem(props::Celsius value) { return Box(value.degrees); }
  static props::Celsius FromBox(const Double& box) { return {box.Value()}; }
};

namespace props {

/// A property of each kind that is not a platform type: a UTF-8 text, optional values, an
/// enumeration, a reference to a registered class, a value type of the tests' own.
class Account : public Object {
 public:
  const std::string& Holder() const { return _holder; }
  void SetHolder(std::string holder) { _holder = std::move(holder); }
  std::optional<std::int32_t> Limit() const { return _limit; }
  void SetLimit(std::optional<std::int32_t> limit) { _limit = limit; }
  std::optional<double> Rate() const { return _rate; }
  void SetRate(std::optional<double> rate) { _rate = rate; }
  Shade Tint() const { return _tint; }
  void SetTint(Shade tint) { _tint = tint; }
  const std::shared_ptr<Derived>& Partner() const { return _partner; }
  void SetPartner(std::shared_ptr<Derived> partner) { _partner = std::move(partner); }
  Celsius Temperature() const { return _temperature; }
  void SetTemperature(Celsius temperature) { _temperature = temperature; }
  std::optional<std::string> Nickname() const { return _nickname; }
  void SetNickname(std::optional<std::string> nickname) { _nickname = std::move(nickname); }

  std::string _holder;
  std::optional<std::int32_t> _limit;
  std::optional<double> _rate = 0.0;
  Shade _tint = Shade::Light;
  std::shared_ptr<Derived> _partner;
  Celsius _temperature{20};
  std::optional<std::string> _nickname;
};

/// The property `name` that `type` declares itself; raises std::logic_error when it declares none.
inline const brackenmoor::platform::PropertyInfo& Declared(const brackenmoor::platform::Type& type,
                                                           std::u16string_view name) {
  for (const brackenmoor::platform::PropertyInfo* property : type.DeclaredProperties()) {
    if (property->Name() == name)
      return *property;
  }
  throw std::logic_error("no such property");
}

}  // namespace props
