// The platform's own texts that message boxes show, in the user's language.
#pragma once

#include <string>
#include <string_view>

#include "brackenmoor/platform/dialogs/dialog_result.h"
#include "brackenmoor/platform/dialogs/message_box_icon.h"

namespace brackenmoor::platform::detail {

// The translation of `text` in the catalogs of the domain "brackenmoor-platform" (beside the
// platform's module, or installed), or `text` itself where there is none.
std::u16string Translate(std::u16string_view text);

// The word of the button that answers `result`, translated; the name for a value without one.
std::u16string ButtonWord(DialogResult result);

// The word for `icon`, translated; empty for None.
std::u16string IconWord(MessageBoxIcon icon);

}  // namespace brackenmoor::platform::detail
