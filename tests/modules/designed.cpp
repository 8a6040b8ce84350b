/*
 * Registers its types through namespace-scope constants, which are initialised in the order
 * written when the module loads.
 */
#include "designed.h"

#include "brackenmoor/platform/core/type.h"

namespace designed {
namespace {

using brackenmoor::platform::Object;
using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;

// Registered out of their sorted order, so that a sort shows.
const TypeRegistration kZebra{RegisterType<Zebra>(u"designed::zebra").Base<Object>()};
// The explicit name need not match the class. By code unit this one sorts last, since U+00C4 is
// above 'z': Apple, Form, Hidden, apple, zebra, then this.
const TypeRegistration kUmlaut{RegisterType<Umlaut>(u"designed::\u00c4pple").Base<Object>()};
const TypeRegistration kForm{RegisterType<Form>(u"designed::Form").Base<Object>()};
const TypeRegistration kLayout{
    RegisterType<Form::Layout>(u"designed::Form::Layout").Base<Object>().NestedIn<Form>()};
const TypeRegistration kAppleCap{RegisterType<AppleCap>(u"designed::Apple").Base<Object>()};
const TypeRegistration kApple{RegisterType<Apple>(u"designed::apple").Base<Object>()};
const TypeRegistration kHidden{
    RegisterType<Hidden>(u"designed::Hidden").Base<Object>().NonPublic()};

}  // namespace

const void* ModuleAddress() {
  return &kForm;
}

}  // namespace designed
