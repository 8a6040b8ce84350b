// Composite formatting: a format text with numbered items "{index[,alignment][:formatString]}"
// filled in with the text forms of arguments.
#pragma once

#include <span>
#include <string>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {

/// Composes `format` with `args`: each format item "{index[,alignment][:formatString]}" is
/// replaced by the text of args[index], and "{{" and "}}" stand for "{" and "}". An argument's
/// text is its IFormattable form under formatString when it implements IFormattable and
/// formatString is not empty, else its ToString(); null gives the empty text. A positive
/// alignment pads the text with spaces on the left to that many characters, a negative one on
/// the right. Spaces may follow the index and surround the alignment. Raises
/// ArgumentNullException for a null `format`; FormatException for a malformed format, an index
/// not below args.size(), an index or alignment of 1000000 or more; whatever an argument's
/// text form raises.
BRACKENMOOR_PLATFORM_API std::u16string Format(TextView format, std::span<const ObjectRef> args);

/// Composes `format` with one argument (see Format(TextView, std::span<const ObjectRef>)).
BRACKENMOOR_PLATFORM_API std::u16string Format(TextView format, const ObjectRef& arg0);

/// Composes `format` with two arguments (see Format(TextView, std::span<const ObjectRef>)).
BRACKENMOOR_PLATFORM_API std::u16string Format(TextView format, const ObjectRef& arg0,
                                               const ObjectRef& arg1);

/// Composes `format` with three arguments (see Format(TextView, std::span<const ObjectRef>)).
BRACKENMOOR_PLATFORM_API std::u16string Format(TextView format, const ObjectRef& arg0,
                                               const ObjectRef& arg1, const ObjectRef& arg2);

}  // namespace brackenmoor::platform
