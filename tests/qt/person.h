// Person: a registered item class with properties of several kinds, for the table model tests.
#pragma once

#include <cstdint>
#include <string>

#include "brackenmoor/platform/core/object.h"

namespace brackenmoor::qt::testing {

/// Name and Age are read and written, Id is read-only, Notes is not browsable. A name of
/// "refused" is refused by SetName.
class Person final : public platform::Object {
 public:
  Person(std::u16string name, std::int32_t age, std::int32_t id = 0)
      : _name(std::move(name)), _age(age), _id(id) {}

  const std::u16string& Name() const { return _name; }
  void SetName(std::u16string name);
  std::int32_t Age() const { return _age; }
  void SetAge(std::int32_t age) { _age = age; }
  std::int32_t Id() const { return _id; }
  const std::u16string& Notes() const { return _notes; }
  void SetNotes(std::u16string notes) { _notes = std::move(notes); }
  std::u16string ToString() const override { return _name; }

 private:
  std::u16string _name;
  std::int32_t _age;
  std::int32_t _id;
  std::u16string _notes;
};

}  // namespace brackenmoor::qt::testing
