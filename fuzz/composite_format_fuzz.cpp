// Feeds arbitrary format texts to composite formatting with three arguments, one of them null:
// it must compose or raise FormatException.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "brackenmoor/platform/box.h"
#include "brackenmoor/platform/composite_format.h"
#include "brackenmoor/platform/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brackenmoor::platform;
  static const std::array<ObjectRef, 3> args{Box(42), Box(u"text"), nullptr};
  std::u16string format(size / 2, u'\0');
  std::memcpy(format.data(), data, format.size() * sizeof(char16_t));
  try {
    (void)Format(format, args);
  } catch (const FormatException&) {
  }
  // The same bytes read as UTF-8, the way most formats are written.
  try {
    (void)Format(FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)), args);
  } catch (const FormatException&) {
  }
  return 0;
}
