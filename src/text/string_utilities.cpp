#include "brackenmoor/common/string_utilities.h"

#include <algorithm>
#include <cstring>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/formatting/number_format.h"
#include "detail/stored_literal.h"
#include "text/detail/char_set.h"
#include "text/detail/text_buffer.h"
#include "text/detail/text_kernels.h"

namespace brackenmoor::common {

using namespace detail::literals;
using platform::Text;
using platform::TextView;

namespace {

const std::u16string& ByteFormat() {
  return u"X2"_stored;
}
const std::u16string& GroupSeparator() {
  return u"-"_stored;
}
const std::u16string& LengthErrorMessage() {
  return u"The hexadecimal text is null or has an odd number of digits."_stored;
}
const detail::CharSet& DefaultStripSet() {
  static const detail::CharSet set(u" \t\n\r\v\f"_stored);
  return set;
}
const detail::CharSet& DecodingStripSet() {
  static const detail::CharSet set(u"-: \t\r\n"_stored);
  return set;
}

// The text of every byte value under the byte format, derived once from the byte formatter.
detail::HexDigits DeriveDigits() {
  detail::HexDigits digits{};
  for (unsigned b = 0; b < 256; ++b) {
    const std::u16string text = platform::Byte(static_cast<std::uint8_t>(b)).ToString(ByteFormat());
    // The encoder writes two units a byte; the format is chosen to give that.
    if (text.size() != 2)
      throw platform::InvalidOperationException(
          u"The byte format does not give two characters for every byte."_stored);
    digits.pairs[b][0] = text[0];
    digits.pairs[b][1] = text[1];
  }
  for (char16_t letterA : {u'A', u'a'}) {
    const detail::HexDigits pattern = detail::HexPattern(letterA);
    if (std::memcmp(pattern.pairs, digits.pairs, sizeof digits.pairs) == 0)
      digits.letterA = letterA;
  }
  return digits;
}

const detail::HexDigits& ByteDigits() {
  static const detail::HexDigits digits = DeriveDigits();
  return digits;
}

// One allocation of the largest result, written once and cut to what was kept; the space is
// given back when most of it went unused.
std::u16string StripWith(std::u16string_view value, const detail::CharSet& set) {
  std::u16string result = detail::MakeText(value.size(), [&](char16_t* out) noexcept {
    return detail::StripInto(detail::FastestKernel(), value, set, out);
  });
  if (result.size() < result.capacity() / 2)
    result.shrink_to_fit();
  return result;
}

[[noreturn]] void ThrowLengthError() {
  throw platform::FormatException(LengthErrorMessage());
}

// The plain decoding, for texts that hold white space or other units among their digits:
// strip, check the length, then parse chunk by chunk. A chunk of two digits is read from the
// digits; any other chunk goes to the byte parse, which gives its value or its own error.
void DecodeChunks(std::u16string_view hex, platform::ByteArray& result) {
  const std::u16string stripped = StripWith(hex, DecodingStripSet());
  if (stripped.size() % 2 != 0)
    ThrowLengthError();
  result.resize(stripped.size() / 2);
  for (std::size_t k = 0; k < result.size(); ++k) {
    const int high = detail::HexValue(stripped[2 * k]);
    const int low = detail::HexValue(stripped[2 * k + 1]);
    result[k] = high >= 0 && low >= 0
                    ? static_cast<std::uint8_t>(high << 4 | low)
                    : platform::Byte::Parse(std::u16string_view(stripped).substr(2 * k, 2),
                                            platform::NumberStyles::HexNumber);
  }
}

// Writes the hexadecimal text of `data` to `out`, which has room for `length` units.
void EncodeTo(std::span<const std::uint8_t> data, bool hyphenate, char16_t* out) noexcept {
  const std::u16string_view separator = hyphenate ? std::u16string_view(GroupSeparator()) : u"";
  detail::EncodeHex(detail::FastestKernel(), ByteDigits(), data, separator, out);
}

std::size_t EncodedLength(std::span<const std::uint8_t> data, bool hyphenate) noexcept {
  return detail::HexLength(data.size(), hyphenate ? GroupSeparator().size() : 0);
}

// Decodes `hex` into `result`, which is sized to the bytes; with `giveBack`, space left mostly
// unused is given back. Text in the layout that grouped encoding writes is decoded into a
// result of its exact size; where the layout breaks, the result grows for the rest.
void DecodeInto(std::u16string_view hex, platform::ByteArray& result, bool giveBack) {
  const detail::Kernel kernel = detail::FastestKernel();
  const detail::CharSet& strip = DecodingStripSet();
  const char16_t separator = detail::GroupedHexSeparator(kernel, hex, strip);
  const std::size_t grouped = separator != 0 ? detail::GroupedHexSize(hex.size()) : 0;
  detail::HexProgress groups{0, 0};
  if (grouped != 0) {
    result.resize(grouped);
    groups = detail::DecodeGroupedHex(kernel, hex, separator, result.data());
    if (groups.units == hex.size())
      return;
  }
  // One pass drops the strip units and pairs the digits; a text with any other unit goes the
  // plain way, so that white space inside chunks and bad chunks give the parser's answer.
  const std::u16string_view rest = hex.substr(groups.units);
  result.resize(groups.bytes + rest.size() / 2);
  const detail::HexDecoded found =
      detail::DecodeHex(kernel, rest, strip, result.data() + groups.bytes);
  switch (found.scan) {
    case detail::HexScan::Decoded:
      result.resize(groups.bytes + found.size);
      if (giveBack && result.size() < result.capacity() / 2)
        result.shrink_to_fit();
      return;
    case detail::HexScan::OddLength:
      ThrowLengthError();
    case detail::HexScan::NeedsChunks:
      break;
  }
  DecodeChunks(hex, result);
}

}  // namespace

bool StringUtilities::IsBlank(TextView value) {
  return !value || platform::TrimWhiteSpace(*value).empty();
}

Text StringUtilities::BlankToNull(TextView value) {
  return IsBlank(value) ? std::nullopt : platform::ToText(value);
}

Text StringUtilities::Trim(TextView value) {
  return platform::ToText(value ? TextView(platform::TrimWhiteSpace(*value)) : std::nullopt);
}

Text StringUtilities::Strip(TextView value, TextView characters) {
  if (!value)
    return std::nullopt;
  // The set is looked at only while there is a unit to look up.
  if (value->empty())
    return Text(std::in_place);
  if (!characters)
    throw platform::ArgumentNullException(u"characters"_stored);
  return StripWith(*value, detail::CharSet(*characters));
}

Text StringUtilities::Strip(TextView value) {
  if (!value)
    return std::nullopt;
  return StripWith(*value, DefaultStripSet());
}

Text StringUtilities::FirstLine(TextView value) {
  if (!value)
    return std::nullopt;
  const std::size_t end = value->find_first_of(u"\r\n");
  return Text(std::in_place,
              end != std::u16string_view::npos && end > 0 ? value->substr(0, end) : *value);
}

std::u16string StringUtilities::ToHex(std::span<const std::uint8_t> data, bool hyphenate) {
  const std::size_t length = EncodedLength(data, hyphenate);
  return detail::MakeText(length, [&](char16_t* out) noexcept {
    EncodeTo(data, hyphenate, out);
    return length;
  });
}

void StringUtilities::ToHex(std::span<const std::uint8_t> data, std::u16string& out,
                            bool hyphenate) {
  const std::size_t length = EncodedLength(data, hyphenate);
  detail::OverwriteText(out, length, [&](char16_t* units) noexcept {
    EncodeTo(data, hyphenate, units);
    return length;
  });
}

std::size_t StringUtilities::ToHex(std::span<const std::uint8_t> data, std::span<char16_t> out,
                                   bool hyphenate) noexcept {
  const std::size_t length = EncodedLength(data, hyphenate);
  if (length <= out.size())
    EncodeTo(data, hyphenate, out.data());
  return length;
}

platform::ByteArray StringUtilities::FromHex(TextView hex) {
  if (!hex)
    ThrowLengthError();
  platform::ByteArray result;
  DecodeInto(*hex, result, true);
  return result;
}

void StringUtilities::FromHex(TextView hex, std::vector<std::uint8_t>& out) {
  try {
    if (!hex)
      ThrowLengthError();
    DecodeInto(*hex, out, false);
  } catch (...) {
    out.clear();
    throw;
  }
}

std::size_t StringUtilities::FromHex(TextView hex, std::span<std::uint8_t> out) {
  if (!hex)
    ThrowLengthError();
  // Half the units is room for any result: the fused pass writes straight into the span.
  if (out.size() >= hex->size() / 2) {
    const detail::HexDecoded found =
        detail::DecodeHex(detail::FastestKernel(), *hex, DecodingStripSet(), out.data());
    if (found.scan == detail::HexScan::Decoded)
      return found.size;
    if (found.scan == detail::HexScan::OddLength)
      ThrowLengthError();
  }
  const platform::ByteArray result = FromHex(hex);
  if (result.size() <= out.size())
    std::copy(result.begin(), result.end(), out.begin());
  return result.size();
}

}  // namespace brackenmoor::common
