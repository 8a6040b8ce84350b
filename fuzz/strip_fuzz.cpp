// Strip always agrees with a plain unit-by-unit reference, with a set given and with the
// default set, and so does every strip kernel this processor runs (scalar, SSE2, AVX2), not only
// the one that Strip picks.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "brackenmoor/common/string_utilities.h"
#include "fuzz_text.h"
#include "support/strip_reference.h"
#include "text/detail/char_set.h"
#include "text/detail/text_kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brackenmoor::common::StringUtilities;
  namespace detail = brackenmoor::common::detail;
  using brackenmoor::testing::StripReference;
  if (size == 0)
    return 0;
  // The first byte splits the rest into the set and the text.
  const std::size_t setBytes = std::min<std::size_t>(data[0], size - 1);
  const std::u16string_view alphabet = u"abcAB -:\t\n\r\v\f\u00e9\u2013";
  const std::u16string characters = fuzz_text::Units(data + 1, setBytes, alphabet);
  const std::u16string value = fuzz_text::Units(data + 1 + setBytes, size - 1 - setBytes, alphabet);
  const std::u16string expected = StripReference(value, characters);
  if (StringUtilities::Strip(value, characters) != expected)
    std::abort();
  if (StringUtilities::Strip(value) != StripReference(value, u" \t\n\r\v\f"))
    std::abort();
  const detail::CharSet set(characters);
  for (detail::Kernel kernel : fuzz_text::Kernels()) {
    std::u16string out(value.size(), u'?');
    out.resize(detail::StripInto(kernel, value, set, out.data()));
    if (out != expected)
      std::abort();
  }
  return 0;
}
