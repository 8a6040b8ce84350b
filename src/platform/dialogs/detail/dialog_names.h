// The names of the answers and the icons of message boxes: what their ToString writes, and the
// words that the boxes show for them, translated.
#pragma once

#include <string_view>

#include "brackenmoor/platform/core/enum_names.h"
#include "brackenmoor/platform/dialogs/dialog_result.h"
#include "brackenmoor/platform/dialogs/message_box_icon.h"

namespace brackenmoor::platform::detail {

// Marks a name that the boxes also show as a word, so that the extraction of the platform's
// texts finds it here (the keyword TranslatedName in the dialogs' CMakeLists.txt).
template <class Enum>
constexpr EnumName<Enum> TranslatedName(Enum value, std::u16string_view name) noexcept {
  return {value, name};
}

// None answers no button, so it is the one name that is not a button's word.
inline constexpr EnumName<DialogResult> kDialogResultNames[] = {
    {DialogResult::None, u"None"},
    TranslatedName(DialogResult::OK, u"OK"),
    TranslatedName(DialogResult::Cancel, u"Cancel"),
    TranslatedName(DialogResult::Abort, u"Abort"),
    TranslatedName(DialogResult::Retry, u"Retry"),
    TranslatedName(DialogResult::Ignore, u"Ignore"),
    TranslatedName(DialogResult::Yes, u"Yes"),
    TranslatedName(DialogResult::No, u"No"),
};

// Of the names that share a value, the one this library uses: one entry per value, so that
// the table is also the list of the values that a box accepts. None shows no word.
inline constexpr EnumName<MessageBoxIcon> kMessageBoxIconNames[] = {
    {MessageBoxIcon::None, u"None"},
    TranslatedName(MessageBoxIcon::Error, u"Error"),
    TranslatedName(MessageBoxIcon::Question, u"Question"),
    TranslatedName(MessageBoxIcon::Warning, u"Warning"),
    TranslatedName(MessageBoxIcon::Information, u"Information"),
};
static_assert(EnumNamesAreOrdered<MessageBoxIcon>(kMessageBoxIconNames));

}  // namespace brackenmoor::platform::detail
