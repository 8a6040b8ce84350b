// Strip always agrees with a plain unit-by-unit reference, with a set given and with the
// default set.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "brackenmoor/common/string_utilities.h"
#include "fuzz_text.h"
#include "support/strip_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brackenmoor::common::StringUtilities;
  using brackenmoor::testing::StripReference;
  if (size == 0)
    return 0;
  // The first byte splits the rest into the set and the text.
  const std::size_t setBytes = std::min<std::size_t>(data[0], size - 1);
  const std::u16string_view alphabet = u"abcAB -:\t\n\r\v\f\u00e9\u2013";
  const std::u16string characters = fuzz_text::Units(data + 1, setBytes, alphabet);
  const std::u16string value = fuzz_text::Units(data + 1 + setBytes, size - 1 - setBytes, alphabet);
  if (StringUtilities::Strip(value, characters) != StripReference(value, characters))
    std::abort();
  if (StringUtilities::Strip(value) != StripReference(value, u" \t\n\r\v\f"))
    std::abort();
  return 0;
}
