// Builds a translator on a lookup other than a type's resource set, for the library's tests.
#pragma once

#include <memory>

#include "brackenmoor/common/translator.h"

namespace brackenmoor::common::detail {

struct TranslatorAccess {
  /// A translator that reads its texts from `resourceManager`.
  static Translator Make(std::unique_ptr<platform::ResourceManager> resourceManager) {
    return Translator(std::move(resourceManager));
  }
};

}  // namespace brackenmoor::common::detail
