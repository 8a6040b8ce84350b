/*
 * Converts between UTF-8 and UTF-16 and recognises and trims white space. Both directions pass
 * through single code points, which the two Append functions encode. The lenient conversions put
 * U+FFFD in place of ill-formed input, while FromUtf8Strict shares the same decoder but throws at
 * the first fault.
 */
#include "brackenmoor/platform/core/text.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "brackenmoor/platform/core/exceptions.h"

namespace brackenmoor::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point that is no surrogate; ToUtf8 replaces lone ones first. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Above U+FFFF the value less 0x10000 has 20 bits, split between two surrogates: U+1F600 leaves
// 0xF600 and gives D83D DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

}  // namespace

bool IsWhiteSpace(char16_t c) noexcept {
  // Nearly every character is above U+0020 and below U+0085; one compare settles those.
  if (c <= u' ')
    return c == u' ' || (c >= u'\t' && c <= u'\r');
  if (c < 0x85)
    return false;
  if (c < 0x1680)
    return c == 0x85 || c == 0xA0;
  if (c < 0x2000)
    return c == 0x1680;
  if (c <= 0x200A)
    return true;
  return c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The result is a view into the caller's text and must not outlive it. Text of white space alone
// gives an empty view.
std::u16string_view TrimWhiteSpace(std::u16string_view text) noexcept {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsWhiteSpace(text[begin]))
    ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1]))
    --end;
  return text.substr(begin, end - begin);
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // The bound on i + 1 comes before the look at the next unit, so a high surrogate at the end
    // counts as lone and is replaced.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

namespace {

// Decodes `text` into `out`. An ill-formed sequence becomes one U+FFFD where `strict` is false;
// where it is true, the offset of its first byte is given back and `out` holds what came
// before. Gives back text.size() when every sequence was well formed.
std::size_t DecodeUtf8(std::string_view text, std::u16string& out, bool strict) {
  // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes, four
  // bytes giving two.
  out.reserve(text.size());
  const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* p = begin;
  const auto* end = p + text.size();
  while (p < end) {
    const std::uint8_t lead = *p;
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++p;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    // The smallest value that needs this length. C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, c = lead & 0x07, minimum = 0x10000;
    }
    // With no valid lead byte the length stays 0, the loop is skipped and just this one byte is
    // consumed.
    int taken = 1;
    bool valid = length != 0;
    for (; valid && taken < length; ++taken) {
      if (p + taken >= end || (p[taken] & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (p[taken] & 0x3F);
    }
    if (valid && (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
      valid = false;
    if (!valid && strict)
      return static_cast<std::size_t>(p - begin);
    AppendUtf16(out, valid ? c : kReplacement);
    // A broken sequence skips only the bytes that fitted it, so the offending byte is decoded
    // afresh: E2 82 41 gives one U+FFFD and then "A".
    p += valid ? length : taken;
  }
  return text.size();
}

}  // namespace

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  DecodeUtf8(text, out, false);
  return out;
}

std::u16string FromUtf8Strict(std::string_view text) {
  std::u16string out;
  const std::size_t fault = DecodeUtf8(text, out, true);
  // A fault's offset is always below the size, so the size itself can stand for success, also for
  // empty text.
  if (fault != text.size()) {
    std::string message =
        "The text is not valid UTF-8: the sequence at byte " + std::to_string(fault) + " (";
    // Shows up to four bytes from the fault on, fewer near the end; some may belong to what
    // follows the bad sequence.
    const std::size_t shown = std::min<std::size_t>(4, text.size() - fault);
    for (std::size_t i = 0; i < shown; ++i) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(text[fault + i]);
      if (i != 0)
        message += ' ';
      message += kDigits[byte >> 4];
      message += kDigits[byte & 0xF];
    }
    message += ") is ill-formed.";
    // The message is ASCII, so the lenient conversion is exact.
    throw ArgumentException(FromUtf8(message));
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, TextView text) {
  if (text)
    out << ToUtf8(*text);
  return out;
}

}  // namespace brackenmoor::platform
