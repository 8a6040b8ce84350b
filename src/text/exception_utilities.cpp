#include "brackenmoor/common/exception_utilities.h"

#include "brackenmoor/platform/core/exceptions.h"
#include "detail/stored_literal.h"

namespace brackenmoor::common {

using namespace detail::literals;

std::exception_ptr ExceptionUtilities::GetInnermostException(const std::exception_ptr& e) {
  if (!e)
    throw platform::ArgumentNullException(u"e"_stored);
  std::exception_ptr current = e;
  for (;;) {
    // Rethrowing an exception_ptr throws the very object it holds, so the nested error read
    // here is the chain's own, and the pointer handed back refers to it.
    try {
      std::rethrow_exception(current);
    } catch (const std::nested_exception& outer) {
      std::exception_ptr inner = outer.nested_ptr();
      if (!inner)
        return current;
      current = std::move(inner);
    } catch (...) {
      return current;
    }
  }
}

}  // namespace brackenmoor::common
