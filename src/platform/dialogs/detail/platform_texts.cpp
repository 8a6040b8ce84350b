/*
 * Finds the translated words that message boxes show. ButtonWord and IconWord look a value up in
 * the name tables, and the name found there is the key that Translate passes to the resource
 * manager.
 */
#include "platform/dialogs/detail/platform_texts.h"

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/resources/resource_manager.h"
#include "platform/dialogs/detail/dialog_names.h"

namespace brackenmoor::platform::detail {
namespace {

// An object of this module, to find the module by.
const char kModuleAnchor = 0;

}  // namespace

std::u16string Translate(std::u16string_view text) {
  // Made once, on the first call, and never deleted; a null result is kept too, so every later
  // call returns its text untranslated.
  static const ResourceManager* const texts = [] {
    const Assembly* platform = Assembly::Of(&kModuleAnchor);
    return platform != nullptr ? new ResourceManager(u"brackenmoor-platform", *platform) : nullptr;
  }();
  if (texts == nullptr)
    return std::u16string(text);
  return texts->GetString(text).value_or(std::u16string(text));
}

std::u16string ButtonWord(DialogResult result) {
  const auto name = FindEnumName(result, kDialogResultNames);
  return name && result != DialogResult::None ? Translate(*name) : ToString(result);
}

std::u16string IconWord(MessageBoxIcon icon) {
  const auto name = FindEnumName(icon, kMessageBoxIconNames);
  return name && icon != MessageBoxIcon::None ? Translate(*name) : std::u16string();
}

}  // namespace brackenmoor::platform::detail
