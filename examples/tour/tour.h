// The tour's chapters: each source file adds one with TOUR_CHAPTER, and main runs them in order.
#pragma once

#include <iostream>
#include <string>
#include <string_view>

#include "brackenmoor/common.h"

namespace tour {

struct Chapter {
  int order;
  const char* title;
  void (*run)();
};

bool AddChapter(const Chapter& chapter);

/// Prints a UTF-16 text to standard output.
inline std::ostream& Out(std::u16string_view text) {
  return std::cout << brackenmoor::platform::ToUtf8(text);
}

/// The text of an item, "null" for none.
inline std::string Show(const brackenmoor::platform::ObjectRef& item) {
  return item ? brackenmoor::platform::ToUtf8(item->ToString()) : "null";
}

}  // namespace tour

#define TOUR_CHAPTER(order, title, function) \
  static const bool function##_added = ::tour::AddChapter({order, title, &function})
