// The translator used with keys in every literal form: the same calls are made by the tests and
// read by xgettext (literal_forms.cpp).
#pragma once

#include <vector>

#include "brackenmoor/common/translator.h"

namespace messages_test {

// Translates two keys, each written as a narrow, a u8 and a UTF-16 literal, in that order.
std::vector<brackenmoor::platform::Text> TranslateInEveryForm(
    const brackenmoor::common::Translator& translator);

// Shows an error, a warning and a message, with captions and texts in each literal form.
void ShowInEveryForm(const brackenmoor::common::Translator& translator);

}  // namespace messages_test
