// A program outside the tree, built against the component Ide.
#include <iostream>

#include "brackenmoor/ide/cmake_build_tree.h"
#include "brackenmoor/platform.h"

int main() {
  try {
    brackenmoor::ide::CMakeBuildTree::WriteQuery("no-such-build-tree");
  } catch (const brackenmoor::platform::IOException&) {
    std::cout << "ide_consumer: not a build tree\n";
    return 0;
  }
  return 1;
}
