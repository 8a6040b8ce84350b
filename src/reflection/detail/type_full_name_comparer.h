// DesignTimeUtilities::TypeFullNameComparer: the order of GetReferencedTypes.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "brackenmoor/common/design_time_utilities.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/globalization/compare_info.h"
#include "brackenmoor/platform/globalization/culture_info.h"

namespace brackenmoor::common {

/// Orders types by full name under the default comparison of texts (platform::CompareStrings).
class DesignTimeUtilities::TypeFullNameComparer final {
 public:
  TypeFullNameComparer() = default;

  /// Negative, zero or positive as the full name of `x` sorts before, with or after that of `y`.
  int Compare(const platform::Type& x, const platform::Type& y) const {
    return platform::CompareStrings(x.FullName(), y.FullName());
  }

  /// Sorts `types` in place, ascending under Compare. Each full name's sort key is made once, so
  /// the n log n comparisons compare bytes rather than collate texts again.
  void Sort(std::vector<const platform::Type*>& types) const {
    platform::CultureInfo::CurrentCulture().CompareInfo().Sort(
        std::span(types),
        [](const platform::Type* type) -> const std::u16string& { return type->FullName(); });
  }
};

namespace detail {

/// Reaches DesignTimeUtilities' private comparer, for the library's tests.
struct DesignTimeUtilitiesAccess {
  using TypeFullNameComparer = DesignTimeUtilities::TypeFullNameComparer;
};

}  // namespace detail
}  // namespace brackenmoor::common
