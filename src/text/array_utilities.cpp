/*
 * Validates slice ranges and gives the byte forms of joining, slicing and comparing arrays. Concat
 * and Slice only forward to templates of the same names, while Equals takes pointers so that null
 * can take part.
 */
#include "brackenmoor/common/array_utilities.h"

#include "brackenmoor/platform/core/exceptions.h"
#include "detail/stored_literal.h"

namespace brackenmoor::common {

using namespace detail::literals;

std::size_t detail::CheckSliceRange(std::size_t sourceLength, std::int64_t startIndex,
                                    std::int64_t length) {
  // Cast unchecked, -1 would become a huge unsigned value and be reported below as a fault of the
  // length.
  if (startIndex < 0)
    throw platform::ArgumentOutOfRangeException(u"startIndex"_stored,
                                                u"The start index is negative."_stored);
  if (length < 0)
    throw platform::ArgumentOutOfRangeException(u"length"_stored,
                                                u"The length is negative."_stored);
  // Compared without adding, so that no sum of two large values can wrap around.
  const auto start = static_cast<std::uint64_t>(startIndex);
  // For 5 elements, start 5 with length 0 passes; start 3 with length 3 fails, as 3 > 5 - 3.
  // Testing start first keeps the subtraction from wrapping.
  if (start > sourceLength || static_cast<std::uint64_t>(length) > sourceLength - start)
    throw platform::ArgumentOutOfRangeException(
        u"length"_stored, u"The range does not lie within the source array."_stored);
  return static_cast<std::size_t>(start);
}

platform::ByteArray ArrayUtilities::Concat(std::span<const std::uint8_t> a1,
                                           std::span<const std::uint8_t> a2) {
  // The explicit template argument keeps this overload from calling itself.
  return Concat<std::uint8_t>(a1, a2);
}

platform::ByteArray ArrayUtilities::Slice(std::span<const std::uint8_t> source,
                                          std::int64_t startIndex, std::int64_t length) {
  return Slice<std::uint8_t>(source, startIndex, length);
}

bool ArrayUtilities::Equals(const platform::ByteArray* a1, const platform::ByteArray* a2) noexcept {
  // Two nulls are equal too.
  if (a1 == a2)
    return true;
  if (a1 == nullptr || a2 == nullptr)
    return false;
  return *a1 == *a2;
}

}  // namespace brackenmoor::common
