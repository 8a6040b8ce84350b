// The type names of the design-time benchmark: full names of the kind a project's references
// hold, in a few namespaces, with capitals, small letters and letters outside ASCII mixed.
#pragma once

#include <cstddef>
#include <string>

namespace brackenmoor::bench {

/// The full name of generated type `index` of generated module `module`; no two alike.
inline std::u16string GeneratedTypeName(std::size_t module, std::size_t index) {
  static const char16_t* const kNamespaces[] = {
      u"acme::ui",          u"brackenmoor::platform", u"contoso::data",    u"zeta::\u00f6lwerk",
      u"Northwind::orders", u"acme::ui::controls",    u"\u00e9toile::core"};
  static const char16_t* const kWords[] = {u"Abstract",   u"binding",  u"Cache",
                                           u"Dialog",     u"editor",   u"Form",
                                           u"Grid",       u"handler",  u"Item",
                                           u"Journal",    u"kernel",   u"List",
                                           u"Model",      u"Node",     u"option",
                                           u"Panel",      u"Query",    u"Reader",
                                           u"Schema",     u"table",    u"View",
                                           u"Writer",     u"Zone",     u"\u00c4u\u00dferung",
                                           u"\u00c9mile", u"\u00d8re", u"\u00e5ngstr\u00f6m",
                                           u"\u00fcber",  u"zebra",    u"Zahl"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  const std::size_t mixed = (index * 2654435761u + module * 40503u) >> 3;
  std::u16string name = kNamespaces[mixed % 7];
  name += u"::";
  name += kWords[mixed / 7 % kWordCount];
  name += kWords[mixed / 7 / kWordCount % kWordCount];
  for (const char c : std::to_string(module * 100000 + index))
    name += static_cast<char16_t>(c);
  return name;
}

}  // namespace brackenmoor::bench
