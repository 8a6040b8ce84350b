// ExceptionUtilities: the innermost error of a chain of nested errors.
#pragma once

#include <exception>

#include "brackenmoor/common/export.h"

namespace brackenmoor::common {

/// Stateless operations on errors. An error's inner error is the exception nested in it with
/// std::throw_with_nested.
class BRACKENMOOR_COMMON_API ExceptionUtilities final {
 public:
  /// The innermost error of the chain that begins at `e`: the first error that holds no nested
  /// error, `e` itself when it holds none. Gives back that same error object, not a copy, and
  /// changes nothing. Raises ArgumentNullException when `e` is null.
  static std::exception_ptr GetInnermostException(const std::exception_ptr& e);

 private:
  ExceptionUtilities();
};

}  // namespace brackenmoor::common
