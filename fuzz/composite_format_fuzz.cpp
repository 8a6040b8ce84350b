// Feeds arbitrary format texts to composite formatting with three arguments, one of them null:
// it must compose or raise FormatException.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/formatting/composite_format.h"

namespace {

// The sum of the numbers written in the input, both as 16-bit units and as bytes, stopping
// once it passes `limit`.
std::uint64_t NumbersWritten(const std::uint8_t* data, std::size_t size, std::uint64_t limit) {
  std::uint64_t total = 0;
  auto add = [&](auto units, std::size_t count) {
    std::uint64_t run = 0;
    for (std::size_t i = 0; i <= count && total <= limit; ++i) {
      const unsigned c = i < count ? units(i) : 0;
      if (c >= '0' && c <= '9') {
        run = std::min<std::uint64_t>(run * 10 + (c - '0'), limit + 1);
      } else {
        total += run;
        run = 0;
      }
    }
  };
  add([&](std::size_t i) { return unsigned(data[i]); }, size);
  add([&](std::size_t i) { return unsigned(data[2 * i] | data[2 * i + 1] << 8); }, size / 2);
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brackenmoor::platform;
  // A precision may ask for up to 999,999,999 digits, which formatting gives, but such texts
  // only measure the allocator and can pass the fuzzer's memory limit: whatever asks for more
  // than a few million characters in all is left out.
  if (NumbersWritten(data, size, 4'000'000) > 4'000'000)
    return 0;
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
