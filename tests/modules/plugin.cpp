// A plug-in module that no test links: tests reach it only by name, through Assembly::Load.
#include <cstdint>
#include <string>

#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace plugin {

using brackenmoor::platform::Object;

class Gauge : public Object {
 public:
  class Needle : public Object {};

  const std::u16string& Label() const { return _label; }
  void SetLabel(std::u16string label) { _label = std::move(label); }
  std::int32_t Reading() const { return _reading; }

 private:
  std::u16string _label = u"gauge";
  std::int32_t _reading = 42;
};

namespace {

using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;

const TypeRegistration kGauge{RegisterType<Gauge>()
                                  .Base<Object>()
                                  .Property(u"Label", &Gauge::Label, &Gauge::SetLabel)
                                  .DefaultValue(u"gauge")
                                  .Property(u"Reading", &Gauge::Reading)};
const TypeRegistration kNeedle{RegisterType<Gauge::Needle>().Base<Object>().NestedIn<Gauge>()};

}  // namespace
}  // namespace plugin

/// Calls `callback` with `context` from the plug-in's code, for the stack tests.
extern "C" __attribute__((visibility("default"))) void brackenmoor_test_plugin_call(
    void (*callback)(void*), void* context) {
  callback(context);
  asm volatile("" ::: "memory");  // the call is not the last thing done: the frame stays
}
