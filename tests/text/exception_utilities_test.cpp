#include "brackenmoor/common/exception_utilities.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/core/exceptions.h"

namespace brackenmoor::common {
namespace {

// The address of the object an exception_ptr holds, when it is a std::exception.
const void* Address(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& error) {
    return &error;
  } catch (...) {
  }
  return nullptr;
}

// The chain from `e` inwards, as the addresses of its errors.
std::vector<const void*> Chain(std::exception_ptr e) {
  std::vector<const void*> chain;
  while (e) {
    chain.push_back(Address(e));
    try {
      std::rethrow_exception(e);
    } catch (const std::nested_exception& nested) {
      e = nested.nested_ptr();
      continue;
    } catch (...) {
    }
    break;
  }
  return chain;
}

// outer(middle(inner)), each error nested in the next with std::throw_with_nested.
std::exception_ptr ThreeDeepChain() {
  try {
    try {
      try {
        throw std::runtime_error("inner");
      } catch (...) {
        std::throw_with_nested(std::logic_error("middle"));
      }
    } catch (...) {
      std::throw_with_nested(platform::FormatException(u"outer"));
    }
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

TEST(ExceptionUtilities, GivesTheInnermostErrorOfTheChainItself) {
  const std::exception_ptr outer = ThreeDeepChain();
  const std::vector<const void*> before = Chain(outer);
  ASSERT_EQ(before.size(), 3u);

  const std::exception_ptr innermost = ExceptionUtilities::GetInnermostException(outer);
  EXPECT_EQ(Address(innermost), before[2]);
  EXPECT_STREQ(static_cast<const std::exception*>(before[2])->what(), "inner");
  // The chain keeps its links.
  EXPECT_EQ(Chain(outer), before);
}

TEST(ExceptionUtilities, AnErrorWithoutInnerErrorIsItsOwnInnermost) {
  const std::exception_ptr plain = std::make_exception_ptr(std::runtime_error("alone"));
  EXPECT_EQ(ExceptionUtilities::GetInnermostException(plain), plain);
  EXPECT_EQ(Address(ExceptionUtilities::GetInnermostException(plain)), Address(plain));

  // Nested outside any handler: the nested_exception part holds nothing.
  std::exception_ptr hollow;
  try {
    std::throw_with_nested(std::runtime_error("hollow"));
  } catch (...) {
    hollow = std::current_exception();
  }
  EXPECT_EQ(ExceptionUtilities::GetInnermostException(hollow), hollow);

  // Errors of any type, not only std::exception, end a chain.
  std::exception_ptr number;
  try {
    try {
      throw 42;
    } catch (...) {
      std::throw_with_nested(std::runtime_error("around a number"));
    }
  } catch (...) {
    number = std::current_exception();
  }
  const std::exception_ptr found = ExceptionUtilities::GetInnermostException(number);
  try {
    std::rethrow_exception(found);
  } catch (int value) {
    EXPECT_EQ(value, 42);
  } catch (...) {
    ADD_FAILURE() << "not the innermost error";
  }
}

TEST(ExceptionUtilities, RefusesNull) {
  try {
    ExceptionUtilities::GetInnermostException(nullptr);
    FAIL() << "no error";
  } catch (const platform::ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), u"e");
  }
}

}  // namespace
}  // namespace brackenmoor::common
