/*
 * Hands out, by reference, the text that the _stored literal yields in this module.
 */
#include "literals.h"

#include "detail/stored_literal.h"

namespace literals_probe {

using namespace brackenmoor::common::detail::literals;

const std::u16string& ProbeText() {
  return u"Probe: wolves howl at the lilac moon"_stored;
}

}  // namespace literals_probe
