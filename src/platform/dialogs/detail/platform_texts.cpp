#include "platform/dialogs/detail/platform_texts.h"

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/resources/resource_manager.h"

namespace brackenmoor::platform::detail {
namespace {

// An object of this module, to find the module by.
const char kModuleAnchor = 0;

}  // namespace

std::u16string Translate(std::u16string_view text) {
  static const ResourceManager* const texts = [] {
    const Assembly* platform = Assembly::Of(&kModuleAnchor);
    return platform != nullptr ? new ResourceManager(u"brackenmoor-platform", *platform) : nullptr;
  }();
  if (texts == nullptr)
    return std::u16string(text);
  return texts->GetString(text).value_or(std::u16string(text));
}

// The word of the button that answers `result`, in the user's language.
std::u16string ButtonWord(DialogResult result) {
  switch (result) {
    case DialogResult::OK:
      return Translate(u"OK");
    case DialogResult::Cancel:
      return Translate(u"Cancel");
    case DialogResult::Abort:
      return Translate(u"Abort");
    case DialogResult::Retry:
      return Translate(u"Retry");
    case DialogResult::Ignore:
      return Translate(u"Ignore");
    case DialogResult::Yes:
      return Translate(u"Yes");
    case DialogResult::No:
      return Translate(u"No");
    case DialogResult::None:
      break;
  }
  return ToString(result);
}

// The word for `icon` in the user's language; empty for None.
std::u16string IconWord(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Error:
      return Translate(u"Error");
    case MessageBoxIcon::Question:
      return Translate(u"Question");
    case MessageBoxIcon::Warning:
      return Translate(u"Warning");
    case MessageBoxIcon::Information:
      return Translate(u"Information");
    case MessageBoxIcon::None:
      break;
  }
  return {};
}

}  // namespace brackenmoor::platform::detail
