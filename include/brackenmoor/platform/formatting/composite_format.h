// Composite formatting: a format text with numbered items "{index[,alignment][:formatString]}"
// filled in with the text forms of arguments.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {

/// The most UTF-16 units that one composite format makes: 16 Mi (16,777,216).
inline constexpr std::size_t kMaxFormatLength = std::size_t{1} << 24;

/// Composes `format` with `args`: each format item "{index[,alignment][:formatString]}" is
/// replaced by the text of args[index], and "{{" and "}}" stand for "{" and "}". An argument's
/// text is its IFormattable form under formatString when it implements IFormattable and
/// formatString is not empty, else its ToString(); null gives the empty text. A positive
/// alignment pads the text with spaces on the left to that many characters, a negative one on
/// the right. Spaces may follow the index and surround the alignment.
///
/// The result is at most kMaxFormatLength (16 Mi) UTF-16 units, so a format read from a file
/// cannot make a text that fills the memory: a padding, a plain run or a platform number whose
/// precision alone would pass the limit is refused before it is made; any other argument's
/// text is refused once it is made and would not fit.
///
/// `format` may be UTF-16 or UTF-8 (see TextView): ill-formed UTF-8 raises ArgumentException.
///
/// Raises ArgumentNullException for a null `format`; FormatException for a malformed format,
/// an index not below args.size(), an index or alignment of 1000000 or more, or a result longer
/// than kMaxFormatLength; whatever an argument's text form raises.
BRACKENMOOR_PLATFORM_API std::u16string Format(TextView format, std::span<const ObjectRef> args);

/// Composes `format` with one argument (see Format(TextView, std::span<const ObjectRef>)).
BRACKENMOOR_PLATFORM_API std::u16string Format(TextView format, const ObjectRef& arg0);

/// Composes `format` with two arguments (see Format(TextView, std::span<const ObjectRef>)).
BRACKENMOOR_PLATFORM_API std::u16string Format(TextView format, const ObjectRef& arg0,
                                               const ObjectRef& arg1);

/// Composes `format` with three arguments (see Format(TextView, std::span<const ObjectRef>)).
BRACKENMOOR_PLATFORM_API std::u16string Format(TextView format, const ObjectRef& arg0,
                                               const ObjectRef& arg1, const ObjectRef& arg2);

/// Composes `format` with one to three values, texts or items (`Format(u"{0} of {1}", 1.5,
/// "total")`): each argument that is not an item already is boxed as ToItem does, as the
/// translator's forms box theirs (see BoxingArguments), then composed as Format(TextView,
/// std::span<const ObjectRef>) does.
template <class... Args>
requires BoxingArguments<Args...> std::u16string Format(TextView format, Args&&... args) {
  return Format(format, ToItem(std::forward<Args>(args))...);
}

}  // namespace brackenmoor::platform
