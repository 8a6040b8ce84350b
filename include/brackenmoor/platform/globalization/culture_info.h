// CultureInfo: a named culture (a locale name such as "de_AT.UTF-8"), the cultures whose
// translations the program's user interface uses, and the culture by which it compares texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "brackenmoor/platform/core/export.h"

namespace brackenmoor::platform {

class CompareInfo;

/// A culture named by a locale name: language, then optionally "_territory", ".codeset" and
/// "@modifier" ("de", "de_AT.UTF-8", "sr_RS@latin"). The names "", "C" and "POSIX" (with any
/// codeset or modifier) name the invariant culture, whose texts are the untranslated ones.
class BRACKENMOOR_PLATFORM_API CultureInfo final {
 public:
  /// The culture named `name`. Raises ArgumentException when `name` is not a locale name (it
  /// must start with a letter and hold only letters, digits and "_.@+=,-").
  explicit CultureInfo(std::u16string_view name);

  /// The invariant culture.
  static CultureInfo InvariantCulture() { return CultureInfo(u""); }

  /// The name as given.
  const std::u16string& Name() const noexcept { return _name; }
  /// Whether this is the invariant culture ("", "C" or "POSIX").
  bool IsInvariant() const noexcept;
  /// The names under which the translations of this culture are looked for, most specific
  /// first: "de_AT.UTF-8" gives de_AT.UTF-8, de_AT.utf8, de_AT, de.UTF-8, de.utf8, de. Empty for
  /// the invariant culture.
  std::vector<std::u16string> GetFallbackNames() const;

  /// The cultures of the user interface, most preferred first: those the program set with
  /// SetCurrentUICultures, or else those of the environment, read on every call: the
  /// colon-separated list in LANGUAGE, or else the first of LC_ALL, LC_MESSAGES and LANG that is
  /// set. Names in the environment that are not locale names are skipped. Empty when nothing is
  /// set, which means untranslated texts.
  static std::vector<CultureInfo> CurrentUICultures();
  /// Makes `cultures` the cultures of the user interface, in place of the environment's, for
  /// every thread.
  static void SetCurrentUICultures(std::vector<CultureInfo> cultures);
  /// Goes back to the cultures of the environment.
  static void ResetCurrentUICultures();

  /// The collation of this culture (see CompareInfo::GetCompareInfo): the same object on every
  /// call for cultures of one collation.
  const platform::CompareInfo& CompareInfo() const;

  /// The culture by which texts are compared and sorted (CompareStrings): the one the program
  /// set with SetCurrentCulture, or else the environment's, read on every call in the C
  /// library's order for collation: the first of LC_ALL, LC_COLLATE and LANG that is set and not
  /// empty. The invariant culture when none is set or its value is not a locale name. It is
  /// independent of the cultures of the user interface.
  static CultureInfo CurrentCulture();
  /// Makes `culture` the current culture, in place of the environment's, for every thread.
  static void SetCurrentCulture(CultureInfo culture);
  /// Goes back to the current culture of the environment.
  static void ResetCurrentCulture();

  /// Whether both have the same name.
  bool operator==(const CultureInfo& other) const = default;

 private:
  std::u16string _name;
};

}  // namespace brackenmoor::platform
