// The platform's error kinds. Each derives from the matching std exception class, and from
// Exception, which holds its message in UTF-16; what() is the message in UTF-8. An inner error
// is a nested exception (std::throw_with_nested).
//
//   catch (const std::exception& error) {
//     std::u16string message = GetMessage(error);   // Message() of any platform error
//   }
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

class Type;

/// The part that every platform error kind shares: its message. An error kind derives from the
/// matching std exception class first and from Exception second, so that it is caught as both;
/// Exception alone is not thrown (it is not a std::exception), which is why its constructor is
/// protected.
class BRACKENMOOR_PLATFORM_API Exception {
 public:
  virtual ~Exception();

  /// The message; for an ArgumentException without the parameter name.
  const std::u16string& Message() const noexcept { return _message; }

 protected:
  /// An error with `message`.
  explicit Exception(std::u16string_view message);
  /// Errors are copied with their message, as every std exception is.
  /// @{
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;
  /// @}

 private:
  std::u16string _message;
};

/// The message of `error`: Message() for a platform error (an Exception), else its what()
/// converted from UTF-8.
BRACKENMOOR_PLATFORM_API std::u16string GetMessage(const std::exception& error);

/// Raised when an argument is not valid. Message() is the message without the parameter name;
/// what() adds the parameter name when there is one.
class BRACKENMOOR_PLATFORM_API ArgumentException : public std::invalid_argument, public Exception {
 public:
  /// An error with the platform's default message and no parameter name.
  ArgumentException();
  /// An error with `message` and, when not empty, the name of the parameter at fault.
  explicit ArgumentException(std::u16string_view message, std::u16string_view paramName = {});
  ~ArgumentException() override;

  /// The name of the parameter at fault; empty when none was given.
  const std::u16string& ParamName() const noexcept { return _paramName; }

 private:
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
class BRACKENMOOR_PLATFORM_API FormatException : public std::invalid_argument, public Exception {
 public:
  /// An error with the platform's default message.
  FormatException();
  /// An error with `message`.
  explicit FormatException(std::u16string_view message);
  ~FormatException() override;
};

/// Raised when a value does not fit the type it is to be stored in, such as a number text
/// outside the range of the integer type it is read as.
class BRACKENMOOR_PLATFORM_API OverflowException : public std::overflow_error, public Exception {
 public:
  /// "Arithmetic operation resulted in an overflow."
  OverflowException();
  /// An error with `message`.
  explicit OverflowException(std::u16string_view message);
  ~OverflowException() override;
};

/// Raised when an operation is not supported by the object it is called on.
class BRACKENMOOR_PLATFORM_API NotSupportedException : public std::logic_error, public Exception {
 public:
  /// "Specified method is not supported."
  NotSupportedException();
  /// An error with `message`.
  explicit NotSupportedException(std::u16string_view message);
  ~NotSupportedException() override;
};

/// Raised when an operation is not valid in the object's current state, such as an enumerator
/// used after its collection changed.
class BRACKENMOOR_PLATFORM_API InvalidOperationException : public std::logic_error,
                                                           public Exception {
 public:
  /// "Operation is not valid due to the current state of the object."
  InvalidOperationException();
  /// An error with `message`.
  explicit InvalidOperationException(std::u16string_view message);
  ~InvalidOperationException() override;
};

/// Raised when a file cannot be read or written.
class BRACKENMOOR_PLATFORM_API IOException : public std::runtime_error, public Exception {
 public:
  /// An error with `message`.
  explicit IOException(std::u16string_view message);
  ~IOException() override;
};

/// Raised when a file, or a module looked up by name, cannot be found. Like the platform's own,
/// it is an IOException.
class BRACKENMOOR_PLATFORM_API FileNotFoundException : public IOException {
 public:
  /// An error with `message` about the file or module `fileName`.
  explicit FileNotFoundException(std::u16string_view message, std::u16string_view fileName = {});
  ~FileNotFoundException() override;

  /// The name of the file or module that was not found; empty when none was given.
  const std::u16string& FileName() const noexcept { return _fileName; }

 private:
  std::u16string _fileName;
};

/// Raised when a file is found but is not a module that can be loaded (not a shared object, one
/// for another machine, or one whose dependencies cannot be loaded).
class BRACKENMOOR_PLATFORM_API BadImageFormatException : public std::runtime_error,
                                                         public Exception {
 public:
  /// An error with `message` (the loader's own message) about the file `fileName`.
  explicit BadImageFormatException(std::u16string_view message, std::u16string_view fileName = {});
  ~BadImageFormatException() override;

  /// The file that could not be loaded; empty when none was given.
  const std::u16string& FileName() const noexcept { return _fileName; }

 private:
  std::u16string _fileName;
};

/// Raised when a registered type cannot be described, such as a type whose base type no module
/// registered.
class BRACKENMOOR_PLATFORM_API TypeLoadException : public std::runtime_error, public Exception {
 public:
  /// An error with `message` about the type named `typeName`.
  explicit TypeLoadException(std::u16string_view message, std::u16string_view typeName = {});
  ~TypeLoadException() override;

  /// The full name of the type that cannot be described.
  const std::u16string& TypeName() const noexcept { return _typeName; }

 private:
  std::u16string _typeName;
};

/// Raised by Assembly::GetTypes when some of a module's types cannot be described or some of
/// its registrations were refused. It holds the types that could be described, in the module's
/// order, and one error (a TypeLoadException) for each refused registration and each type that
/// could not be described.
class BRACKENMOOR_PLATFORM_API ReflectionTypeLoadException : public std::runtime_error,
                                                             public Exception {
 public:
  /// An error holding the described `types` and the `loaderExceptions` of the others.
  ReflectionTypeLoadException(std::vector<const Type*> types,
                              std::vector<std::exception_ptr> loaderExceptions);
  ~ReflectionTypeLoadException() override;

  /// The types that could be described, in the module's order; never null.
  const std::vector<const Type*>& Types() const noexcept { return _types; }
  /// One error for each refused registration and each type that could not be described.
  const std::vector<std::exception_ptr>& LoaderExceptions() const noexcept {
    return _loaderExceptions;
  }

 private:
  std::vector<const Type*> _types;
  std::vector<std::exception_ptr> _loaderExceptions;
};

/// Raised when a member is used on a target that cannot have it: an instance property read or
/// written on null, or on an object of a type that does not declare the property.
class BRACKENMOOR_PLATFORM_API TargetException : public std::runtime_error, public Exception {
 public:
  /// An error with `message`.
  explicit TargetException(std::u16string_view message);
  ~TargetException() override;
};

/// Raised when a value is not of the type that a conversion requires, such as unboxing a boxed
/// value as another type.
class BRACKENMOOR_PLATFORM_API InvalidCastException : public std::bad_cast, public Exception {
 public:
  /// "Specified cast is not valid."
  InvalidCastException();
  /// An error with `message`.
  explicit InvalidCastException(std::u16string_view message);
  ~InvalidCastException() override;

  /// The message in UTF-8.
  const char* what() const noexcept override;

 private:
  std::string _what;
};

}  // namespace brackenmoor::platform
