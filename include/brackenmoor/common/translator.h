// Translator: user-visible texts looked up by their untranslated selves, composed with
// arguments, and shown in message boxes.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "brackenmoor/common/export.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/dialogs/dialog_result.h"
#include "brackenmoor/platform/resources/resource_manager.h"

namespace brackenmoor::platform {
class Type;
}

namespace brackenmoor::common {

namespace detail {
struct TranslatorAccess;
}  // namespace detail

/// Translates the texts of one type's resource set, where the key of each text is the text
/// itself, and shows translated message boxes. Nothing is checked or caught: a null text, a
/// failing lookup or a malformed format reaches the caller as the platform reports it.
///
/// Every text and caption is a platform::TextView, so a key may be written as a UTF-16, a
/// narrow or a u8 literal, or given as a std::string (`Translate("Hello")`): UTF-8 is converted
/// once, ill-formed UTF-8 raises ArgumentException. xgettext extracts the keys of every literal
/// form alike (see brackenmoor_extract_translations).
class BRACKENMOOR_COMMON_API Translator {
 public:
  /// A translator reading the resource set of `resourceSource` (see platform::ResourceManager).
  /// Raises whatever creating that lookup raises.
  explicit Translator(const platform::Type& resourceSource);
  ~Translator();
  Translator(const Translator&) = delete;
  Translator& operator=(const Translator&) = delete;

  /// The translation of `text`, even when it is empty, or `text` itself where the resource set
  /// has no entry for it. Raises whatever the lookup raises (ArgumentNullException for null).
  platform::Text Translate(platform::TextView text) const;
  /// The translation of `format` (whose key is the format with its placeholders) composed with
  /// `arg0`; the argument is not translated. Raises whatever the lookup or composite formatting
  /// raises (FormatException for a malformed format).
  std::u16string Translate(platform::TextView format, const platform::ObjectRef& arg0) const;
  /// The translation of `format` composed with two arguments (see the one-argument form).
  std::u16string Translate(platform::TextView format, const platform::ObjectRef& arg0,
                           const platform::ObjectRef& arg1) const;
  /// The translation of `format` composed with three arguments (see the one-argument form).
  std::u16string Translate(platform::TextView format, const platform::ObjectRef& arg0,
                           const platform::ObjectRef& arg1, const platform::ObjectRef& arg2) const;

  /// Shows an error box (OK, Error icon) with the translated `text` under the translated
  /// `caption`; the message is made before the caption is looked up. Blocks until it is closed.
  /// Raises whatever translating or showing raises; then no box is shown.
  void ShowError(platform::TextView caption, platform::TextView text) const;
  /// Shows an error box with the translated `textFormat` composed with `arg0`.
  void ShowError(platform::TextView caption, platform::TextView textFormat,
                 const platform::ObjectRef& arg0) const;
  /// Shows an error box with the translated `textFormat` composed with two arguments.
  void ShowError(platform::TextView caption, platform::TextView textFormat,
                 const platform::ObjectRef& arg0, const platform::ObjectRef& arg1) const;
  /// Shows an error box with the translated `textFormat` composed with three arguments.
  void ShowError(platform::TextView caption, platform::TextView textFormat,
                 const platform::ObjectRef& arg0, const platform::ObjectRef& arg1,
                 const platform::ObjectRef& arg2) const;

  /// Shows a warning box (OK, Warning icon) with the translated `text` under the translated
  /// `caption` (see ShowError).
  void ShowWarning(platform::TextView caption, platform::TextView text) const;
  /// Shows a warning box with the translated `textFormat` composed with `arg0`.
  void ShowWarning(platform::TextView caption, platform::TextView textFormat,
                   const platform::ObjectRef& arg0) const;
  /// Shows a warning box with the translated `textFormat` composed with two arguments.
  void ShowWarning(platform::TextView caption, platform::TextView textFormat,
                   const platform::ObjectRef& arg0, const platform::ObjectRef& arg1) const;
  /// Shows a warning box with the translated `textFormat` composed with three arguments.
  void ShowWarning(platform::TextView caption, platform::TextView textFormat,
                   const platform::ObjectRef& arg0, const platform::ObjectRef& arg1,
                   const platform::ObjectRef& arg2) const;

  /// Shows an information box (OK, Information icon) with the translated `text` under the
  /// translated `caption` (see ShowError).
  void ShowMessage(platform::TextView caption, platform::TextView text) const;
  /// Shows an information box with the translated `textFormat` composed with `arg0`.
  void ShowMessage(platform::TextView caption, platform::TextView textFormat,
                   const platform::ObjectRef& arg0) const;
  /// Shows an information box with the translated `textFormat` composed with two arguments.
  void ShowMessage(platform::TextView caption, platform::TextView textFormat,
                   const platform::ObjectRef& arg0, const platform::ObjectRef& arg1) const;
  /// Shows an information box with the translated `textFormat` composed with three arguments.
  void ShowMessage(platform::TextView caption, platform::TextView textFormat,
                   const platform::ObjectRef& arg0, const platform::ObjectRef& arg1,
                   const platform::ObjectRef& arg2) const;

  /// Asks a question (Yes and No, Question icon) with the translated `text` under the
  /// translated `caption` (see ShowError); gives back the answer unchanged (DialogResult::None
  /// for a box given up unanswered). Where nobody can answer (no display and no terminal), the
  /// platform's box raises InvalidOperationException, which passes unchanged; the three other
  /// families, whose boxes have only an OK button, are then written to standard error.
  platform::DialogResult ShowQuestion(platform::TextView caption, platform::TextView text) const;
  /// Asks a question with the translated `textFormat` composed with `arg0`.
  platform::DialogResult ShowQuestion(platform::TextView caption, platform::TextView textFormat,
                                      const platform::ObjectRef& arg0) const;
  /// Asks a question with the translated `textFormat` composed with two arguments.
  platform::DialogResult ShowQuestion(platform::TextView caption, platform::TextView textFormat,
                                      const platform::ObjectRef& arg0,
                                      const platform::ObjectRef& arg1) const;
  /// Asks a question with the translated `textFormat` composed with three arguments.
  platform::DialogResult ShowQuestion(platform::TextView caption, platform::TextView textFormat,
                                      const platform::ObjectRef& arg0,
                                      const platform::ObjectRef& arg1,
                                      const platform::ObjectRef& arg2) const;

  /// The forms above with values and texts as arguments, boxed for the caller
  /// (`Translate(u"{0} files", 3)`, `ShowQuestion(u"Editor", u"Save {0}?", "notes.txt")`):
  /// each argument that is not an item already is boxed as platform::ToItem does, as
  /// platform::Format boxes its own (platform::BoxingArguments).
  /// @{
  template <class... Args>
  requires platform::BoxingArguments<Args...> std::u16string Translate(platform::TextView format,
                                                                       Args&&... args)
  const { return Translate(format, platform::ToItem(std::forward<Args>(args))...); }
  template <class... Args>
  requires platform::BoxingArguments<Args...>
  void ShowError(platform::TextView caption, platform::TextView textFormat, Args&&... args) const {
    ShowError(caption, textFormat, platform::ToItem(std::forward<Args>(args))...);
  }
  template <class... Args>
  requires platform::BoxingArguments<Args...>
  void ShowWarning(platform::TextView caption, platform::TextView textFormat,
                   Args&&... args) const {
    ShowWarning(caption, textFormat, platform::ToItem(std::forward<Args>(args))...);
  }
  template <class... Args>
  requires platform::BoxingArguments<Args...>
  void ShowMessage(platform::TextView caption, platform::TextView textFormat,
                   Args&&... args) const {
    ShowMessage(caption, textFormat, platform::ToItem(std::forward<Args>(args))...);
  }
  template <class... Args>
  requires platform::BoxingArguments<Args...> platform::DialogResult ShowQuestion(
      platform::TextView caption, platform::TextView textFormat, Args&&... args)
  const { return ShowQuestion(caption, textFormat, platform::ToItem(std::forward<Args>(args))...); }
  /// @}

 private:
  friend struct detail::TranslatorAccess;
  explicit Translator(std::unique_ptr<platform::ResourceManager> resourceManager) noexcept
      : _resourceManager(std::move(resourceManager)) {}

  std::unique_ptr<platform::ResourceManager> _resourceManager;
};

}  // namespace brackenmoor::common
