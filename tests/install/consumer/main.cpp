// A program outside the tree, built against the installed package.
#include <iostream>

#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/box.h"
#include "brackenmoor/platform/collection_base.h"
#include "brackenmoor/platform/type.h"

namespace {

class Names : public brackenmoor::platform::CollectionBase {
 public:
  using CollectionBase::List;
};

}  // namespace

int main() {
  using namespace brackenmoor::platform;
  Names names;
  for (const char16_t* name : {u"one", u"two", u"three"})
    names.List().Add(Box(name));
  std::cout << "consumer: " << names.Count() << " items, the core library is "
            << ToUtf8(Type::Of<Type>().Assembly().Name()) << "\n";
  brackenmoor::common::OrderedSet unique;
  unique.AddItems(SpanEnumerable({Box(u"a"), Box(u"b"), Box(u"a")}));
  return names.Count() == 3 && unique.Count() == 2 ? 0 : 1;
}
