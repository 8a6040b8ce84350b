// StringUtilities: blank tests, null-tolerant trimming, stripping, first lines and
// hexadecimal encoding and decoding of byte arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/core/byte_array.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::common {

/// Stateless text operations on UTF-16 code units; a character outside the Basic Multilingual
/// Plane counts as two units, each treated on its own. Null texts are std::nullopt. Every text
/// parameter also takes UTF-8, converted once as it is passed (see platform::TextView);
/// ill-formed UTF-8 raises ArgumentException then.
class BRACKENMOOR_COMMON_API StringUtilities final {
 public:
  /// True when `value` is null, empty or white space only (the platform's trim set).
  static bool IsBlank(platform::TextView value);

  /// Null when `value` is blank (see IsBlank); otherwise `value` itself, untrimmed.
  static platform::Text BlankToNull(platform::TextView value);

  /// `value` without the white space at its start and end (the empty text when nothing else is
  /// left); null for null.
  static platform::Text Trim(platform::TextView value);

  /// `value` without any unit that occurs in `characters`, compared exactly, the others kept
  /// in order; null for a null `value`. Raises ArgumentNullException when `characters` is null
  /// and `value` holds at least one unit.
  static platform::Text Strip(platform::TextView value, platform::TextView characters);

  /// `value` without the ASCII white space (space, tab, line feed, carriage return, vertical
  /// tab, form feed); null for null. Raises nothing.
  static platform::Text Strip(platform::TextView value);

  /// The units of `value` before its first carriage return or line feed; `value` whole when it
  /// has none or begins with one; null for null.
  static platform::Text FirstLine(platform::TextView value);

  /// Two upper-case hexadecimal digits a byte; with `hyphenate`, a "-" after every second byte
  /// that more bytes follow (so "0A1B-2C"); without `hyphenate`, the digits alone. The empty
  /// text for no bytes. Raises nothing.
  static std::u16string ToHex(std::span<const std::uint8_t> data, bool hyphenate = false);

  /// ToHex of `data` written into `out`, which is replaced whole; the capacity `out` already
  /// has is reused, so that a buffer kept between calls is allocated only when it grows.
  static void ToHex(std::span<const std::uint8_t> data, std::u16string& out,
                    bool hyphenate = false);

  /// The number of units of ToHex of `data`; when `out` has room for them, they are written to
  /// its start, otherwise `out` is left untouched. Raises nothing.
  static std::size_t ToHex(std::span<const std::uint8_t> data, std::span<char16_t> out,
                           bool hyphenate = false) noexcept;

  /// The bytes of a hexadecimal text: "-", ":", space, tab, carriage return and line feed are
  /// dropped wherever they stand, then each two units left are one byte, read like the
  /// platform's byte parse of hexadecimal numbers (digits of either case; white space before
  /// or after a digit of its chunk). Reads back every output of ToHex. Raises FormatException
  /// with the message "The hexadecimal text is null or has an odd number of digits." when
  /// `hex` is null or an odd number of units is left, and the byte parse's own
  /// FormatException for a chunk it does not accept.
  static platform::ByteArray FromHex(platform::TextView hex);

  /// FromHex of `hex` written into `out`, which is replaced whole; the capacity `out` already
  /// has is reused. Raises what FromHex raises, and leaves `out` empty then (its capacity kept).
  static void FromHex(platform::TextView hex, std::vector<std::uint8_t>& out);

  /// The number of bytes of FromHex of `hex`; when `out` has room for them, they are written to
  /// its start. A span of at least half the units of `hex` always has room. Raises what FromHex
  /// raises; the units of `out` are unspecified after an error or when it has no room.
  static std::size_t FromHex(platform::TextView hex, std::span<std::uint8_t> out);

 private:
  StringUtilities();
};

}  // namespace brackenmoor::common
