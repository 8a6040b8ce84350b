// Compiled in the language mode that has basic_string::resize_and_overwrite where the build
// found one (see CMakeLists.txt): this file uses nothing else of that mode.
#include "text/detail/text_buffer.h"

namespace brackenmoor::common::detail {

void OverwriteText(std::u16string& text, std::size_t size, TextWriter write, const void* context) {
#if defined(BRACKENMOOR_HAVE_RESIZE_AND_OVERWRITE)
  text.resize_and_overwrite(
      size, [write, context](char16_t* out, std::size_t) noexcept { return write(out, context); });
#else
  text.resize(size);
  text.resize(write(text.data(), context));
#endif
}

std::u16string MakeText(std::size_t size, TextWriter write, const void* context) {
  std::u16string text;
  OverwriteText(text, size, write, context);
  return text;
}

}  // namespace brackenmoor::common::detail
