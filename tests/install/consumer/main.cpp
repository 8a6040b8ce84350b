// A program outside the tree, built against the component Common (find_package) or the
// library built beside it (add_subdirectory, FetchContent).
#include <iostream>

#include "brackenmoor/common.h"

namespace {

// The using-declaration gives List public access here, so main can add items from outside the
// class.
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
  // Translate gives a nullable text, hence the dereference; the key itself is expected back.
  if (*brackenmoor::common::Translator(Type::Of<Names>()).Translate(u"consumer") != u"consumer")
    return 2;
  // Two digits are asked for, so 10 prints as "0A"; parsing must accept the leading space.
  if (Byte(0x0A).ToString(u"X2") != u"0A" || Byte::Parse(u" a", NumberStyles::HexNumber) != 10)
    return 1;
  const bool hexOk = brackenmoor::common::StringUtilities::ToHex(ByteArray{0xAB}, false) == u"AB";
  brackenmoor::common::OrderedSet unique;
  // The second "a" is a duplicate, so three items should leave a count of 2.
  unique.AddItems(SpanEnumerable({Box(u"a"), Box(u"b"), Box(u"a")}));
  return names.Count() == 3 && hexOk && unique.Count() == 2 ? 0 : 1;
}
