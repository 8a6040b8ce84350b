/*
 * Translates texts through a resource manager and shows them in message boxes. The text in the
 * source code is itself the lookup key, and is used as it stands when no translation is found.
 * Overloads with arguments translate the format first and then fill it in. The Show methods make
 * their message this way and pass it to ShowBox, which translates the caption and opens the box;
 * they differ only in icon and buttons, and only questions return the user's answer.
 */
#include "brackenmoor/common/translator.h"

#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/dialogs/message_box.h"
#include "brackenmoor/platform/formatting/composite_format.h"

namespace brackenmoor::common {

using platform::DialogResult;
using platform::MessageBox;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using platform::ObjectRef;
using platform::Text;
using platform::TextView;

// Ties the translator to the resources of one type; it owns the manager it creates.
Translator::Translator(const platform::Type& resourceSource)
    : _resourceManager(std::make_unique<platform::ResourceManager>(resourceSource)) {}

Translator::~Translator() = default;

Text Translator::Translate(TextView text) const {
  // A null result means that there is no translation. The original text is then returned, so a gap
  // in the resources shows the untranslated text instead of failing.
  Text translation = _resourceManager->GetString(text);
  return translation ? std::move(translation) : platform::ToText(text);
}

std::u16string Translator::Translate(TextView format, const ObjectRef& arg0) const {
  // The key is the format with its placeholders still in it, so one translation serves all
  // arguments. The arguments are inserted untranslated. The temporary translation lives until the
  // end of the statement, which keeps the view valid while Format reads it.
  return platform::Format(platform::View(Translate(format)), arg0);
}

std::u16string Translator::Translate(TextView format, const ObjectRef& arg0,
                                     const ObjectRef& arg1) const {
  return platform::Format(platform::View(Translate(format)), arg0, arg1);
}

// A translated format has to refer to the arguments by the same positions as the original, as they
// are passed on in the order given.
std::u16string Translator::Translate(TextView format, const ObjectRef& arg0, const ObjectRef& arg1,
                                     const ObjectRef& arg2) const {
  return platform::Format(platform::View(Translate(format)), arg0, arg1, arg2);
}

namespace {

// Shows `message`, already made, under the translation of `caption`: the caption is looked up
// only once the message exists, and never composed.
DialogResult ShowBox(const Translator& translator, TextView caption, TextView message,
                     MessageBoxButtons buttons, MessageBoxIcon icon) {
  // Kept in a variable because the view passed to Show points into it and must stay valid until
  // the box closes.
  const Text translatedCaption = translator.Translate(caption);
  return MessageBox::Show(message, platform::View(translatedCaption), buttons, icon);
}

// Notices can only be acknowledged, so their result is dropped; questions need an answer, so
// theirs is returned.
constexpr auto kOK = MessageBoxButtons::OK;
constexpr auto kYesNo = MessageBoxButtons::YesNo;

}  // namespace

// Without arguments the text is translated but not formatted, so braces in it appear as written.
// The same holds for the other kinds of box.
void Translator::ShowError(TextView caption, TextView text) const {
  ShowBox(*this, caption, platform::View(Translate(text)), kOK, MessageBoxIcon::Error);
}

// The composed message is a temporary that lives until ShowBox returns, so passing it on as a view
// is sound.
void Translator::ShowError(TextView caption, TextView textFormat, const ObjectRef& arg0) const {
  ShowBox(*this, caption, Translate(textFormat, arg0), kOK, MessageBoxIcon::Error);
}

void Translator::ShowError(TextView caption, TextView textFormat, const ObjectRef& arg0,
                           const ObjectRef& arg1) const {
  ShowBox(*this, caption, Translate(textFormat, arg0, arg1), kOK, MessageBoxIcon::Error);
}

void Translator::ShowError(TextView caption, TextView textFormat, const ObjectRef& arg0,
                           const ObjectRef& arg1, const ObjectRef& arg2) const {
  ShowBox(*this, caption, Translate(textFormat, arg0, arg1, arg2), kOK, MessageBoxIcon::Error);
}

// Differs from ShowError in the icon alone.
void Translator::ShowWarning(TextView caption, TextView text) const {
  ShowBox(*this, caption, platform::View(Translate(text)), kOK, MessageBoxIcon::Warning);
}

void Translator::ShowWarning(TextView caption, TextView textFormat, const ObjectRef& arg0) const {
  ShowBox(*this, caption, Translate(textFormat, arg0), kOK, MessageBoxIcon::Warning);
}

void Translator::ShowWarning(TextView caption, TextView textFormat, const ObjectRef& arg0,
                             const ObjectRef& arg1) const {
  ShowBox(*this, caption, Translate(textFormat, arg0, arg1), kOK, MessageBoxIcon::Warning);
}

void Translator::ShowWarning(TextView caption, TextView textFormat, const ObjectRef& arg0,
                             const ObjectRef& arg1, const ObjectRef& arg2) const {
  ShowBox(*this, caption, Translate(textFormat, arg0, arg1, arg2), kOK, MessageBoxIcon::Warning);
}

// Uses the information icon, with the same single button as errors and warnings.
void Translator::ShowMessage(TextView caption, TextView text) const {
  ShowBox(*this, caption, platform::View(Translate(text)), kOK, MessageBoxIcon::Information);
}

void Translator::ShowMessage(TextView caption, TextView textFormat, const ObjectRef& arg0) const {
  ShowBox(*this, caption, Translate(textFormat, arg0), kOK, MessageBoxIcon::Information);
}

void Translator::ShowMessage(TextView caption, TextView textFormat, const ObjectRef& arg0,
                             const ObjectRef& arg1) const {
  ShowBox(*this, caption, Translate(textFormat, arg0, arg1), kOK, MessageBoxIcon::Information);
}

void Translator::ShowMessage(TextView caption, TextView textFormat, const ObjectRef& arg0,
                             const ObjectRef& arg1, const ObjectRef& arg2) const {
  ShowBox(*this, caption, Translate(textFormat, arg0, arg1, arg2), kOK,
          MessageBoxIcon::Information);
}

// Returns the button chosen as the platform reports it, so callers compare it with a DialogResult
// value and not with true or false.
DialogResult Translator::ShowQuestion(TextView caption, TextView text) const {
  return ShowBox(*this, caption, platform::View(Translate(text)), kYesNo, MessageBoxIcon::Question);
}

DialogResult Translator::ShowQuestion(TextView caption, TextView textFormat,
                                      const ObjectRef& arg0) const {
  return ShowBox(*this, caption, Translate(textFormat, arg0), kYesNo, MessageBoxIcon::Question);
}

DialogResult Translator::ShowQuestion(TextView caption, TextView textFormat, const ObjectRef& arg0,
                                      const ObjectRef& arg1) const {
  return ShowBox(*this, caption, Translate(textFormat, arg0, arg1), kYesNo,
                 MessageBoxIcon::Question);
}

// The arguments go into the message only; the caption is translated without them.
DialogResult Translator::ShowQuestion(TextView caption, TextView textFormat, const ObjectRef& arg0,
                                      const ObjectRef& arg1, const ObjectRef& arg2) const {
  return ShowBox(*this, caption, Translate(textFormat, arg0, arg1, arg2), kYesNo,
                 MessageBoxIcon::Question);
}

}  // namespace brackenmoor::common
