// Turns fuzz input into UTF-16 text: mostly units from an alphabet the target cares about,
// now and then any 16-bit unit at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/detail/text_kernels.h"

namespace fuzz_text {

/// A byte below 0xF0 picks a unit of `alphabet`; any other byte takes the next two bytes as a
/// raw unit.
inline std::u16string Units(const std::uint8_t* data, std::size_t size,
                            std::u16string_view alphabet) {
  std::u16string text;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] < 0xF0 || i + 2 >= size) {
      text += alphabet[data[i] % alphabet.size()];
    } else {
      text += static_cast<char16_t>(data[i + 1] | data[i + 2] << 8);
      i += 2;
    }
  }
  return text;
}

/// Every kernel this processor runs, so that a target checks each against its reference and not
/// only the fastest, which the library itself picks.
inline const std::vector<brackenmoor::common::detail::Kernel>& Kernels() {
  using brackenmoor::common::detail::Kernel;
  static const std::vector<Kernel> kernels = [] {
    std::vector<Kernel> available;
    for (Kernel k : {Kernel::Scalar, Kernel::Sse2, Kernel::Avx2})
      if (brackenmoor::common::detail::KernelAvailable(k))
        available.push_back(k);
    return available;
  }();
  return kernels;
}

}  // namespace fuzz_text
