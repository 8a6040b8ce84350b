// Feeds arbitrary format texts to composite formatting with four arguments, one of them null:
// it must compose or raise FormatException. Formats that ask for huge texts ("{0:D999999999}",
// a thousand paddings of a million) are fed too: the composed text's bound refuses them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/formatting/composite_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brackenmoor::platform;
  static const std::array<ObjectRef, 4> args{Box(42), Box(u"text"), nullptr, Box(-0.125)};
  std::u16string format(size / 2, u'\0');
  std::memcpy(format.data(), data, format.size() * sizeof(char16_t));
  try {
    if (Format(format, args).size() > kMaxFormatLength)
      __builtin_trap();
  } catch (const FormatException&) {
  }
  // The same bytes read as UTF-8, the way most formats are written.
  try {
    const auto text =
        Format(FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)), args);
    if (text.size() > kMaxFormatLength)
      __builtin_trap();
  } catch (const FormatException&) {
  }
  return 0;
}
