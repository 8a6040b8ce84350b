// The translator: texts in the user's language, composed texts, and a question in a box.
#include "tour.h"

namespace tour {

// The type whose resource set holds this chapter's texts: the catalogs po/*.po, compiled to
// locale/LANG/LC_MESSAGES/tour.Greeter.mo beside the tour.
class Greeter {};

}  // namespace tour

namespace {

using namespace brackenmoor::platform;
using brackenmoor::common::Translator;

const TypeRegistration kGreeter{RegisterType<tour::Greeter>()};

void MessagesChapter() {
  const Translator translator(Type::Of<tour::Greeter>());
  std::u16string cultures;
  for (const CultureInfo& culture : CultureInfo::CurrentUICultures())
    cultures += (cultures.empty() ? u"" : u", ") + culture.Name();
  tour::Out(u"  UI cultures: " + (cultures.empty() ? u"(none: untranslated)" : cultures) + u"\n");

  tour::Out(u"  " + *translator.Translate(u"Hello! This chapter speaks your language.") + u"\n");
  tour::Out(
      u"  " +
      translator.Translate(u"{0} is a prime number between {1} and {2}.", Box(7), Box(5), Box(11)) +
      u"\n");
  tour::Out(u"  " + translator.Translate(u"{{{0}}} is a set with one element.", Box(42)) + u"\n");
  tour::Out(u"  " +
            translator.Translate(u"{0} is 0x{0:X4} in hexadecimal; a third is {1:N3}.", Box(48879),
                                 Box(1.0 / 3)) +
            u"\n");
  for (const auto& [fruit, count] : {std::pair{u"apples", 12}, std::pair{u"pears", 7}}) {
    tour::Out(u"  |" + translator.Translate(u"{0,-8}|{1,4} left", Box(fruit), Box(count)) + u"|\n");
  }
  try {
    translator.Translate(u"{0} and {1}", Box(1));
  } catch (const FormatException& error) {
    std::cout << "  a format asking for a missing argument: " << error.what() << "\n";
  }

  // On a desktop this is a real dialog; on a terminal a prompt; with neither, nobody can
  // answer, and a question raises rather than make up an answer.
  try {
    const DialogResult answer = translator.ShowQuestion(
        u"Brackenmoor tour", u"Did you enjoy this chapter, {0}?", Box(std::u16string(u"reader")));
    tour::Out(u"  " + translator.Translate(u"The answer was: {0}.", Box(ToString(answer))) + u"\n");
  } catch (const InvalidOperationException& error) {
    std::cout << "  a question that nobody can answer: " << error.what() << "\n";
  }
}

}  // namespace

TOUR_CHAPTER(50, "Translated texts and message boxes", MessagesChapter);
