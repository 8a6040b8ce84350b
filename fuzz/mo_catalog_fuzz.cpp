// Feeds arbitrary bytes to the .mo reader: it must either read a catalog or raise
// FormatException, never read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "brackenmoor/platform/core/exceptions.h"
#include "platform/resources/detail/mo_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brackenmoor::platform;
  try {
    const auto catalog =
        detail::MoCatalog::Parse(std::span<const std::uint8_t>(data, size), "fuzz.mo");
    (void)catalog.Find(u"Hello");
  } catch (const FormatException&) {
  }
  return 0;
}
