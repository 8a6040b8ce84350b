// libtour-pantry.so: a small module of the tour that nothing links. The design-time chapter's
// project names it, and the discovery loads it by name; its type names sort differently in
// German and in Swedish.
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace pantry {

using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;

struct Apples : Object {};
struct AppleJuice : Object {};
struct Flour : Object {};
struct Oil : Object {};
struct Oranges : Object {};
struct Sugar : Object {
  struct Lump : Object {};  // nested: never listed
};

namespace {

const TypeRegistration kSugar{RegisterType<Sugar>(u"pantry::Zucker").Base<Object>()};
const TypeRegistration kLump{
    RegisterType<Sugar::Lump>(u"pantry::Zucker::St\u00fcck").Base<Object>().NestedIn<Sugar>()};
const TypeRegistration kApples{RegisterType<Apples>(u"pantry::\u00c4pfel").Base<Object>()};
const TypeRegistration kOil{RegisterType<Oil>(u"pantry::\u00d6l").Base<Object>()};
const TypeRegistration kFlour{RegisterType<Flour>(u"pantry::Mehl").Base<Object>()};
const TypeRegistration kOranges{RegisterType<Oranges>(u"pantry::Orangen").Base<Object>()};
const TypeRegistration kAppleJuice{RegisterType<AppleJuice>(u"pantry::Apfelsaft").Base<Object>()};

}  // namespace
}  // namespace pantry
