// FromHex either gives bytes or raises FormatException, and its answer always agrees with a
// slow decoder written plainly from the definition: strip, check the length, parse each chunk.
// ToHex of the same input bytes agrees with a plain encoder, in both forms, and reads back. The
// forms that write into a caller's buffer agree with those that give a new result. Every
// decoding and encoding kernel this processor runs (scalar, SSE2, AVX2) agrees with the plain
// definitions as well, not only the one that the library picks.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "brackenmoor/common/string_utilities.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/formatting/number_format.h"
#include "fuzz_text.h"
#include "support/strip_reference.h"
#include "text/detail/char_set.h"
#include "text/detail/text_kernels.h"

namespace {

namespace detail = brackenmoor::common::detail;
using brackenmoor::platform::ByteArray;
using brackenmoor::platform::FormatException;

// Bytes, or the message of the FormatException.
using Answer = std::variant<ByteArray, std::u16string>;

Answer Reference(const std::optional<std::u16string>& hex) {
  const std::u16string_view stripSet = u"-: \t\r\n";
  std::optional<std::u16string> stripped;
  if (hex) {
    stripped.emplace();
    for (char16_t c : *hex)
      if (stripSet.find(c) == std::u16string_view::npos)
        *stripped += c;
  }
  if (!stripped || stripped->size() % 2 != 0)
    return std::u16string(u"The hexadecimal text is null or has an odd number of digits.");
  ByteArray bytes;
  for (std::size_t k = 0; k < stripped->size(); k += 2) {
    try {
      bytes.push_back(
          brackenmoor::platform::Byte::Parse(std::u16string_view(*stripped).substr(k, 2),
                                             brackenmoor::platform::NumberStyles::HexNumber));
    } catch (const FormatException& error) {
      return error.Message();
    }
  }
  return bytes;
}

template <class Form>
Answer Answering(Form form) {
  try {
    return form();
  } catch (const FormatException& error) {
    return error.Message();
  }
  // Any other error escapes and ends the run as a finding.
}

// The answer of FromHex, which the buffer forms must give too: into a buffer that held other
// bytes (left empty by an error) and into a span of half the units.
Answer Decode(const std::optional<std::u16string>& hex) {
  using brackenmoor::common::StringUtilities;
  const Answer answer = Answering([&] { return StringUtilities::FromHex(hex); });
  std::vector<std::uint8_t> buffer(5, 0xEE);
  const Answer intoBuffer = Answering([&] {
    StringUtilities::FromHex(hex, buffer);
    return buffer;
  });
  ByteArray span(hex ? hex->size() / 2 : 0);
  const Answer intoSpan = Answering([&] {
    span.resize(StringUtilities::FromHex(hex, std::span<std::uint8_t>(span)));
    return span;
  });
  if (intoBuffer != answer || intoSpan != answer ||
      (std::holds_alternative<std::u16string>(answer) && !buffer.empty()))
    std::abort();
  return answer;
}

// Two upper-case digits a byte, with a hyphen after every second byte that more bytes follow.
std::u16string EncodeReference(const std::uint8_t* data, std::size_t size, bool hyphenate) {
  const char16_t* digits = u"0123456789ABCDEF";
  std::u16string text;
  for (std::size_t i = 0; i < size; ++i) {
    if (hyphenate && i > 0 && i % 2 == 0)
      text += u'-';
    text += digits[data[i] >> 4];
    text += digits[data[i] & 15];
  }
  return text;
}

void CheckEncode(const std::uint8_t* data, std::size_t size) {
  for (bool hyphenate : {false, true}) {
    const std::u16string hex = brackenmoor::common::StringUtilities::ToHex({data, size}, hyphenate);
    std::u16string buffer(u"before");
    brackenmoor::common::StringUtilities::ToHex({data, size}, buffer, hyphenate);
    std::u16string span(hex.size(), u'~');
    if (brackenmoor::common::StringUtilities::ToHex({data, size}, std::span<char16_t>(span),
                                                    hyphenate) != hex.size() ||
        buffer != hex || span != hex)
      std::abort();
    if (hex != EncodeReference(data, size, hyphenate) ||
        Decode(hex) != Answer(ByteArray(data, data + size)))
      std::abort();
  }
}

// What the fused decoding pass must find for `text` with `strip`: the bytes when only strip units
// and digits are there, in even number.
detail::HexDecoded DecodeReference(std::u16string_view text, std::u16string_view strip,
                                   ByteArray& bytes) {
  const std::u16string digits = brackenmoor::testing::StripReference(text, strip);
  for (char16_t c : digits)
    if (detail::HexValue(c) < 0)
      return {detail::HexScan::NeedsChunks, 0};
  if (digits.size() % 2 != 0)
    return {detail::HexScan::OddLength, 0};
  for (std::size_t k = 0; k < digits.size(); k += 2)
    bytes.push_back(static_cast<std::uint8_t>(detail::HexValue(digits[k]) << 4 |
                                              detail::HexValue(digits[k + 1])));
  return {detail::HexScan::Decoded, bytes.size()};
}

void CheckDecodeKernels(std::u16string_view text) {
  // The decoding set, and a set with a digit in it, which the kernels must drop, not decode.
  for (std::u16string_view strip : {u"-: \t\r\n", u"-7"}) {
    const detail::CharSet set(strip);
    ByteArray expectedBytes;
    const detail::HexDecoded expected = DecodeReference(text, strip, expectedBytes);
    for (detail::Kernel kernel : fuzz_text::Kernels()) {
      ByteArray out(text.size() / 2);
      const detail::HexDecoded found = detail::DecodeHex(kernel, text, set, out.data());
      if (found.scan != expected.scan)
        std::abort();
      out.resize(found.size);
      if (found.scan == detail::HexScan::Decoded && out != expectedBytes)
        std::abort();
    }
  }
}

void CheckEncodeKernels(const std::uint8_t* data, std::size_t size) {
  for (char16_t letterA : {u'A', u'a'}) {
    const detail::HexDigits digits = detail::HexPattern(letterA);
    for (std::u16string_view separator : {u"", u"-", u"::"}) {
      std::u16string expected;
      for (std::size_t i = 0; i < size; ++i) {
        if (i > 0 && i % 2 == 0)
          expected += separator;
        expected += digits.pairs[data[i]][0];
        expected += digits.pairs[data[i]][1];
      }
      if (detail::HexLength(size, separator.size()) != expected.size())
        std::abort();
      for (detail::Kernel kernel : fuzz_text::Kernels()) {
        // A unit of guard after the output catches a write beyond it.
        std::u16string out(expected.size() + 1, u'#');
        detail::EncodeHex(kernel, digits, {data, size}, separator, out.data());
        if (out.back() != u'#' || std::u16string_view(out).substr(0, expected.size()) != expected)
          std::abort();
      }
    }
  }
}

// Grouped text, the layout that has a decoding loop of its own, changed where the input says:
// one unit replaced, and the text cut there. The loop must hand over to the general one
// wherever the layout breaks or ends, in the kernels and in FromHex, which decodes the layout
// into a result of its exact size and grows it for the rest.
void CheckGroupedDecode(const std::uint8_t* data, std::size_t size) {
  if (size < 3)
    return;
  std::u16string text = EncodeReference(data + 3, size - 3, true);
  if (text.empty())
    return;
  const std::u16string_view units = u"0123456789abcdefABCDEF-: \t\r\n\v\fgx+\u012D\u0130\uFF10";
  const std::size_t at = static_cast<std::size_t>(data[0] | data[1] << 8) % text.size();
  const std::u16string cut = text.substr(0, at);
  CheckDecodeKernels(cut);
  text[at] = units[data[2] % units.size()];
  CheckDecodeKernels(text);
  for (const std::u16string& hex : {cut, text})
    if (Decode(hex) != Reference(hex))
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text =
      fuzz_text::Units(data, size, u"0123456789abcdefABCDEF-: \t\r\n\v\fgx+");
  // A first byte of 0xFF asks for a null text instead.
  const std::optional<std::u16string> hex =
      size > 0 && data[0] == 0xFF ? std::nullopt : std::optional<std::u16string>(text);
  if (Decode(hex) != Reference(hex))
    std::abort();
  CheckDecodeKernels(text);
  CheckGroupedDecode(data, size);
  CheckEncode(data, size);
  CheckEncodeKernels(data, size);
  return 0;
}
