/*
 * Describes Person to the type system during static initialization, and defines the one setter
 * that can refuse a value.
 */
#include "qt/person.h"

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"

namespace brackenmoor::qt::testing {

namespace {

// Order matters in this chain: Browsable(false) applies to the property named just before it,
// Notes. Id is given no setter, which makes it read-only.
const platform::TypeRegistration kPerson{platform::RegisterType<Person>()
                                             .Base<platform::Object>()
                                             .Property(u"Name", &Person::Name, &Person::SetName)
                                             .Property(u"Age", &Person::Age, &Person::SetAge)
                                             .Property(u"Id", &Person::Id)
                                             .Property(u"Notes", &Person::Notes, &Person::SetNotes)
                                             .Browsable(false)};

}  // namespace

void Person::SetName(std::u16string name) {
  // Checked before the assignment, so a refused name leaves the old one in place.
  if (name == u"refused")
    throw platform::ArgumentException(u"That name is refused.", u"name");
  _name = std::move(name);
}

}  // namespace brackenmoor::qt::testing
