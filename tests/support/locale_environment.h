// The locale variables unset for one test and put back afterwards, with the program's choices
// of culture forgotten before and after.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "brackenmoor/platform/globalization/culture_info.h"

namespace brackenmoor::testing {

/// While it lives, LANGUAGE, LC_ALL, LC_COLLATE, LC_MESSAGES and LANG are as the test sets them
/// (unset at first), and neither current culture holds a program's choice.
class LocaleEnvironment {
 public:
  static constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_COLLATE", "LC_MESSAGES",
                                               "LANG"};

  LocaleEnvironment() {
    for (const char* variable : kVariables) {
      const char* value = std::getenv(variable);
      _saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(variable);
    }
    Forget();
  }
  ~LocaleEnvironment() {
    for (std::size_t i = 0; i < _saved.size(); ++i)
      Set(kVariables[i], _saved[i] ? _saved[i]->c_str() : nullptr);
    Forget();
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

  /// Sets `variable` to `value`, or unsets it for null.
  static void Set(const char* variable, const char* value) {
    if (value)
      ::setenv(variable, value, 1);
    else
      ::unsetenv(variable);
  }

 private:
  static void Forget() {
    platform::CultureInfo::ResetCurrentCulture();
    platform::CultureInfo::ResetCurrentUICultures();
  }

  std::vector<std::optional<std::string>> _saved;
};

}  // namespace brackenmoor::testing
