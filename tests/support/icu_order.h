// Texts in the order of ICU's own collator, for tests that check the library's order against it.
#pragma once

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::testing {

using Names = std::vector<std::u16string>;

/// `names` sorted by ICU's collator for `locale`, collating each pair.
inline Names SortedByIcu(const char* locale, Names names) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCollator, void (*)(UCollator*)> collator(ucol_open(locale, &status),
                                                            &ucol_close);
  EXPECT_TRUE(U_SUCCESS(status)) << locale;
  std::sort(names.begin(), names.end(), [&](const std::u16string& a, const std::u16string& b) {
    return ucol_strcoll(collator.get(), a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                        static_cast<std::int32_t>(b.size())) == UCOL_LESS;
  });
  return names;
}

/// The names in UTF-8, each followed by a space, for failure messages.
inline std::string Show(const Names& names) {
  std::string text;
  for (const auto& name : names)
    text += platform::ToUtf8(name) + " ";
  return text;
}

}  // namespace brackenmoor::testing
