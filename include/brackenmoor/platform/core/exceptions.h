// The platform's error kinds. Each derives from the matching std exception class; what() is the
// message in UTF-8. An inner error is a nested exception (std::throw_with_nested).
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

/// The message of an error as UTF-16, or its what() converted from UTF-8 for other exceptions.
BRACKENMOOR_PLATFORM_API std::u16string GetMessage(const std::exception& error);

/// Raised when an argument is not valid. Message() is the message without the parameter name;
/// what() adds the parameter name when there is one.
class BRACKENMOOR_PLATFORM_API ArgumentException : public std::invalid_argument {
 public:
  /// An error with the platform's default message and no parameter name.
  ArgumentException();
  /// An error with `message` and, when not empty, the name of the parameter at fault.
  explicit ArgumentException(std::u16string_view message, std::u16string_view paramName = {});
  ~ArgumentException() override;

  /// The message, without the parameter name.
  const std::u16string& Message() const noexcept { return _message; }
  /// The name of the parameter at fault; empty when none was given.
  const std::u16string& ParamName() const noexcept { return _paramName; }

 private:
  std::u16string _message;
  std::u16string _paramName;
};

/// Raised when an argument that must not be null is null.
class BRACKENMOOR_PLATFORM_API ArgumentNullException : public ArgumentException {
 public:
  /// "Value cannot be null." for the parameter `paramName`.
  explicit ArgumentNullException(std::u16string_view paramName = {});
  /// `message` for the parameter `paramName`.
  ArgumentNullException(std::u16string_view paramName, std::u16string_view message);
  ~ArgumentNullException() override;
};

/// Raised when an argument lies outside the range of valid values, such as a position outside
/// a list. Like the platform's own, it is an ArgumentException.
class BRACKENMOOR_PLATFORM_API ArgumentOutOfRangeException : public ArgumentException {
 public:
  /// "Specified argument was out of the range of valid values." for `paramName`.
  explicit ArgumentOutOfRangeException(std::u16string_view paramName = {});
  /// `message` for the parameter `paramName`.
  ArgumentOutOfRangeException(std::u16string_view paramName, std::u16string_view message);
  ~ArgumentOutOfRangeException() override;
};

/// Raised when a text does not have the format that an operation requires.
class BRACKENMOOR_PLATFORM_API FormatException : public std::invalid_argument {
 public:
  /// An error with the platform's default message.
  FormatException();
  /// An error with `message`.
  explicit FormatException(std::u16string_view message);
  ~FormatException() override;

  /// The message.
  const std::u16string& Message() const noexcept { return _message; }

 private:
  std::u16string _message;
};

/// Raised when a value does not fit the type it is to be stored in, such as a number text
/// outside the range of the integer type it is read as.
class BRACKENMOOR_PLATFORM_API OverflowException : public std::overflow_error {
 public:
  /// "Arithmetic operation resulted in an overflow."
  OverflowException();
  /// An error with `message`.
  explicit OverflowException(std::u16string_view message);
  ~OverflowException() override;

  /// The message.
  const std::u16string& Message() const noexcept { return _message; }

 private:
  std::u16string _message;
};

/// Raised when an operation is not supported by the object it is called on.
class BRACKENMOOR_PLATFORM_API NotSupportedException : public std::logic_error {
 public:
  /// "Specified method is not supported."
  NotSupportedException();
  /// An error with `message`.
  explicit NotSupportedException(std::u16string_view message);
  ~NotSupportedException() override;

  /// The message.
  const std::u16string& Message() const noexcept { return _message; }

 private:
  std::u16string _message;
};

/// Raised when an operation is not valid in the object's current state, such as an enumerator
/// used after its collection changed.
class BRACKENMOOR_PLATFORM_API InvalidOperationException : public std::logic_error {
 public:
  /// "Operation is not valid due to the current state of the object."
  InvalidOperationException();
  /// An error with `message`.
  explicit InvalidOperationException(std::u16string_view message);
  ~InvalidOperationException() override;

  /// The message.
  const std::u16string& Message() const noexcept { return _message; }

 private:
  std::u16string _message;
};

/// Raised when a file cannot be read or written.
class BRACKENMOOR_PLATFORM_API IOException : public std::runtime_error {
 public:
  /// An error with `message`.
  explicit IOException(std::u16string_view message);
  ~IOException() override;

  /// The message.
  const std::u16string& Message() const noexcept { return _message; }

 private:
  std::u16string _message;
};

/// Raised when a value is not of the type that a conversion requires, such as unboxing a boxed
/// value as another type.
class BRACKENMOOR_PLATFORM_API InvalidCastException : public std::bad_cast {
 public:
  /// "Specified cast is not valid."
  InvalidCastException();
  /// An error with `message`.
  explicit InvalidCastException(std::u16string_view message);
  ~InvalidCastException() override;

  /// The message.
  const std::u16string& Message() const noexcept { return _message; }
  /// The message in UTF-8.
  const char* what() const noexcept override;

 private:
  std::u16string _message;
  std::string _what;
};

}  // namespace brackenmoor::platform
