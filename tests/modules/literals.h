// A stored literal held by the test module libbrackenmoor-test-literals.so.
#pragma once

#include <string>

namespace literals_probe {

/// The deciphered probe text.
__attribute__((visibility("default"))) const std::u16string& ProbeText();

}  // namespace literals_probe
