// A program outside the tree, built against the component Platform alone.
#include <iostream>

#include "brackenmoor/platform.h"

int main() {
  using namespace brackenmoor::platform;
  const ObjectRef boxed = Box(42);
  std::cout << "platform_consumer: " << Unbox<int>(boxed) << " from "
            << ToUtf8(boxed->GetType().Assembly().Name()) << "\n";
  return Equals(boxed, Box(42)) ? 0 : 1;
}
