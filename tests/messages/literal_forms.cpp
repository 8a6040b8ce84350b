// Keys written as narrow, u8 and UTF-16 literals. xgettext reads this file into literal_forms.pot,
// where each key must be once; the tests make the same calls and see the same keys looked up.
#include "messages/literal_forms.h"

namespace messages_test {

using brackenmoor::common::Translator;
using brackenmoor::platform::Text;

std::vector<Text> TranslateInEveryForm(const Translator& translator) {
  return {
      translator.Translate("Open the file"),        translator.Translate(u8"Open the file"),
      translator.Translate(u"Open the file"),       Text(translator.Translate("{0} files", 3)),
      Text(translator.Translate(u8"{0} files", 3)), Text(translator.Translate(u"{0} files", 3))};
}

void ShowInEveryForm(const Translator& translator) {
  translator.ShowError("Editor", "Cannot save {0}", "notes.txt");
  translator.ShowWarning(u8"Editor", u8"Disk almost full");
  translator.ShowMessage(u"Editor", "Saved");
}

}  // namespace messages_test
