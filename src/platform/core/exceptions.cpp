/*
 * Builds the platform's exceptions, which carry their message twice: as UTF-16 for Exception and
 * as UTF-8 for what(). Most constructors hand the converted text to a standard exception base and
 * the original to Exception, so handlers for either family catch them. Constructors without a
 * message delegate to the one that takes it, which keeps the two texts in step. GetMessage goes
 * the other way and gets UTF-16 text from whatever std::exception was caught.
 */
#include "brackenmoor/platform/core/exceptions.h"

#include <utility>

#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {
namespace {

// A free function, since its result is needed for the std base before any member exists. The
// message "Value cannot be null." with the parameter "count" gives "Value cannot be null.
// (Parameter 'count')"; an empty name leaves the message as it is.
std::string ArgumentWhat(std::u16string_view message, std::u16string_view paramName) {
  std::string what = ToUtf8(message);
  if (!paramName.empty()) {
    what += " (Parameter '";
    what += ToUtf8(paramName);
    what += "')";
  }
  return what;
}

constexpr std::u16string_view kNullMessage = u"Value cannot be null.";
constexpr std::u16string_view kOutOfRangeMessage =
    u"Specified argument was out of the range of valid values.";

}  // namespace

Exception::Exception(std::u16string_view message) : _message(message) {}

Exception::~Exception() = default;

// The cast goes sideways, from the std base to the Exception base of the same object, so it relies
// on the object's run-time type. For a foreign exception what() is read as UTF-8, and ill-formed
// bytes become U+FFFD instead of causing a second error.
std::u16string GetMessage(const std::exception& error) {
  if (const auto* platformError = dynamic_cast<const Exception*>(&error))
    return platformError->Message();
  return FromUtf8(error.what());
}

ArgumentException::ArgumentException()
    : ArgumentException(u"Value does not fall within the expected range.") {}

// Only what() gets the parameter suffix; Exception receives the bare message.
ArgumentException::ArgumentException(std::u16string_view message, std::u16string_view paramName)
    : std::invalid_argument(ArgumentWhat(message, paramName)),
      Exception(message),
      _paramName(paramName) {}

ArgumentException::~ArgumentException() = default;

ArgumentNullException::ArgumentNullException(std::u16string_view paramName)
    : ArgumentException(kNullMessage, paramName) {}

// The name comes first here but second in ArgumentException. Both are string views, so swapped
// arguments would still compile.
ArgumentNullException::ArgumentNullException(std::u16string_view paramName,
                                             std::u16string_view message)
    : ArgumentException(message, paramName) {}

ArgumentNullException::~ArgumentNullException() = default;

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::u16string_view paramName)
    : ArgumentException(kOutOfRangeMessage, paramName) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::u16string_view paramName,
                                                         std::u16string_view message)
    : ArgumentException(message, paramName) {}

ArgumentOutOfRangeException::~ArgumentOutOfRangeException() = default;

FormatException::FormatException()
    : FormatException(u"One of the identified items was in an invalid format.") {}

// Shares std::invalid_argument with ArgumentException, so a handler for that std class catches
// both, while one for ArgumentException does not catch this.
FormatException::FormatException(std::u16string_view message)
    : std::invalid_argument(ToUtf8(message)), Exception(message) {}

FormatException::~FormatException() = default;

OverflowException::OverflowException()
    : OverflowException(u"Arithmetic operation resulted in an overflow.") {}

OverflowException::OverflowException(std::u16string_view message)
    : std::overflow_error(ToUtf8(message)), Exception(message) {}

OverflowException::~OverflowException() = default;

NotSupportedException::NotSupportedException()
    : NotSupportedException(u"Specified method is not supported.") {}

// A std::logic_error, as std::invalid_argument is too: one handler for it also takes the argument
// and format errors.
NotSupportedException::NotSupportedException(std::u16string_view message)
    : std::logic_error(ToUtf8(message)), Exception(message) {}

NotSupportedException::~NotSupportedException() = default;

InvalidOperationException::InvalidOperationException()
    : InvalidOperationException(u"Operation is not valid due to the current state of the object.") {
}

// The registry raises this for a refused registration and later reuses its message unchanged, so
// the message has to name the type itself.
InvalidOperationException::InvalidOperationException(std::u16string_view message)
    : std::logic_error(ToUtf8(message)), Exception(message) {}

InvalidOperationException::~InvalidOperationException() = default;

IOException::IOException(std::u16string_view message)
    : std::runtime_error(ToUtf8(message)), Exception(message) {}

IOException::~IOException() = default;

// The file name is kept apart and not added to either text; a caller that wants it shown must put
// it in the message.
FileNotFoundException::FileNotFoundException(std::u16string_view message,
                                             std::u16string_view fileName)
    : IOException(message), _fileName(fileName) {}

FileNotFoundException::~FileNotFoundException() = default;

// Derives from std::runtime_error directly, so handlers for IOException do not see it, although it
// carries a file name too.
BadImageFormatException::BadImageFormatException(std::u16string_view message,
                                                 std::u16string_view fileName)
    : std::runtime_error(ToUtf8(message)), Exception(message), _fileName(fileName) {}

BadImageFormatException::~BadImageFormatException() = default;

TypeLoadException::TypeLoadException(std::u16string_view message, std::u16string_view typeName)
    : std::runtime_error(ToUtf8(message)), Exception(message), _typeName(typeName) {}

TypeLoadException::~TypeLoadException() = default;

namespace {
constexpr std::u16string_view kTypeLoadMessage =
    u"Unable to load one or more of the requested types.";
}  // namespace

// Both lists are taken by value and moved into place. They are not parallel: GetTypes() passes the
// types it could describe and, separately, the errors for the rest.
ReflectionTypeLoadException::ReflectionTypeLoadException(
    std::vector<const Type*> types, std::vector<std::exception_ptr> loaderExceptions)
    : std::runtime_error(ToUtf8(kTypeLoadMessage)),
      Exception(kTypeLoadMessage),
      _types(std::move(types)),
      _loaderExceptions(std::move(loaderExceptions)) {}

ReflectionTypeLoadException::~ReflectionTypeLoadException() = default;

TargetException::TargetException(std::u16string_view message)
    : std::runtime_error(ToUtf8(message)), Exception(message) {}

TargetException::~TargetException() = default;

InvalidCastException::InvalidCastException()
    : InvalidCastException(u"Specified cast is not valid.") {}

// No std base takes the text here, so the UTF-8 form is kept in _what. Converting it now lets
// what() stay noexcept, with nothing left to allocate.
InvalidCastException::InvalidCastException(std::u16string_view message)
    : Exception(message), _what(ToUtf8(message)) {}

InvalidCastException::~InvalidCastException() = default;

// The pointer is good only while this exception object lives.
const char* InvalidCastException::what() const noexcept {
  return _what.c_str();
}

}  // namespace brackenmoor::platform
