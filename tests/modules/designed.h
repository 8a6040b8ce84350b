// Types registered by the test module libbrackenmoor-test-designed.so: the project being
// designed, whose type names sort differently from culture to culture.
#pragma once

#include "brackenmoor/platform/core/object.h"

namespace designed {

#define DESIGNED_API __attribute__((visibility("default")))

class DESIGNED_API Form : public brackenmoor::platform::Object {
 public:
  /// Public, but nested: never listed among the top-level types.
  class DESIGNED_API Layout : public brackenmoor::platform::Object {};
};
class DESIGNED_API Apple : public brackenmoor::platform::Object {};     // "designed::apple"
class DESIGNED_API AppleCap : public brackenmoor::platform::Object {};  // "designed::Apple"
class DESIGNED_API Umlaut : public brackenmoor::platform::Object {};    // "designed::Äpple"
class DESIGNED_API Zebra : public brackenmoor::platform::Object {};     // "designed::zebra"
/// Registered as not public.
class DESIGNED_API Hidden : public brackenmoor::platform::Object {};

/// An address inside the module.
DESIGNED_API const void* ModuleAddress();

#undef DESIGNED_API

}  // namespace designed
