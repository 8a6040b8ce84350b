// StringUtilities: blank tests, null-tolerant trimming, stripping, first lines and
// hexadecimal encoding and decoding of byte arrays.
#pragma once

#include <cstdint>
#include <span>
#include <string>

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

  /// The bytes of a hexadecimal text: "-", ":", space, tab, carriage return and line feed are
  /// dropped wherever they stand, then each two units left are one byte, read like the
  /// platform's byte parse of hexadecimal numbers (digits of either case; white space before
  /// or after a digit of its chunk). Reads back every output of ToHex. Raises FormatException
  /// with the message "The hexadecimal text is null or has an odd number of digits." when
  /// `hex` is null or an odd number of units is left, and the byte parse's own
  /// FormatException for a chunk it does not accept.
  static platform::ByteArray FromHex(platform::TextView hex);

 private:
  StringUtilities();
};

}  // namespace brackenmoor::common
