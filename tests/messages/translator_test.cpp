// Translator: lookups keyed by the untranslated text, composition, and the four box families.
#include "brackenmoor/common/translator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/platform/dialogs/message_box.h"
#include "brackenmoor/platform/dialogs/recording_presenter.h"
#include "brackenmoor/platform/dialogs/terminal_presenter.h"
#include "brackenmoor/platform/globalization/culture_info.h"
#include "messages/detail/translator_access.h"
#include "messages/literal_forms.h"

namespace messages_test {
// Needs no members: it only supplies the type by which the catalog test at the end finds its
// translations.
class Catalogs {};
}  // namespace messages_test

namespace {

using namespace brackenmoor::platform;
using brackenmoor::common::Translator;
using brackenmoor::common::detail::TranslatorAccess;

// Runs during static initialisation, so the type is registered before a test asks for it.
const TypeRegistration kCatalogs{RegisterType<messages_test::Catalogs>()};

// Every lookup and every box, in the order they happen.
using Log = std::vector<std::u16string>;

// A lookup with fixed entries that logs each key; a key in `failing` raises.
class FakeLookup final : public ResourceManager {
 public:
  // The log is held by reference and must outlive the lookup; the entries and failing keys are
  // moved in and owned.
  FakeLookup(Log& log, std::map<std::u16string, std::u16string> entries,
             std::vector<std::u16string> failing = {})
      : _log(log), _entries(std::move(entries)), _failing(std::move(failing)) {}

  Text GetString(TextView name) const override {
    // Logged before the checks below, so a null key, a missing entry and a lookup that raises all
    // leave a trace.
    _log.push_back(u"lookup " + std::u16string(name.value_or(u"<null>")));
    if (!name)
      return std::nullopt;
    // Checked before the entries: a key present in both raises.
    for (const auto& key : _failing) {
      if (key == *name)
        throw std::runtime_error("lookup failed: " + ToUtf8(key));
    }
    const auto found = _entries.find(std::u16string(*name));
    // A missing entry gives a null text, while an entry with an empty value gives an empty one.
    // The translator has to tell the two apart.
    return found == _entries.end() ? Text() : Text(found->second);
  }

 private:
  Log& _log;
  std::map<std::u16string, std::u16string> _entries;
  std::vector<std::u16string> _failing;
};

// A presenter that logs each box into the same log as the lookups.
class LoggingPresenter final : public IMessageBoxPresenter {
 public:
  LoggingPresenter(Log& log, DialogResult answer) : _log(log), _answer(answer) {}
  DialogResult Show(const MessageBoxRequest& request) override {
    // Buttons and icon are written as the numbers of their enum values, which is why the expected
    // lines read like "buttons=0 icon=16".
    _log.push_back(u"box text=" + request.text + u" caption=" + request.caption + u" buttons=" +
                   FromUtf8(std::to_string(static_cast<int>(request.buttons))) + u" icon=" +
                   FromUtf8(std::to_string(static_cast<int>(request.icon))));
    return _answer;
  }

 private:
  Log& _log;
  DialogResult _answer;
};

// Holds the one log that the fake lookup and the logging presenter both write to, so a test can
// check the order of lookups and boxes across the two.
class TranslatorTest : public testing::Test {
 protected:
  // The presenter is set through a static call and would outlast the test, while a
  // LoggingPresenter refers to this fixture's log. Resetting it here keeps a later box from
  // writing to a destroyed log.
  void TearDown() override { MessageBox::SetPresenter(nullptr); }

  // The translator gets a lookup that writes to this fixture's log, so it must not be used after
  // the test has ended.
  Translator Make(std::map<std::u16string, std::u16string> entries,
                  std::vector<std::u16string> failing = {}) {
    return TranslatorAccess::Make(
        std::make_unique<FakeLookup>(log, std::move(entries), std::move(failing)));
  }
  // Installs a new presenter that gives this answer to each box. A test may call it again to
  // change the answer; the log carries on.
  void Answer(DialogResult answer) {
    MessageBox::SetPresenter(std::make_shared<LoggingPresenter>(log, answer));
  }

  Log log;
};

TEST_F(TranslatorTest, PlainTranslationUsesTheEntryEvenWhenEmptyAndTheKeyWithoutOne) {
  const Translator translator = Make({{u"Hello", u"Hallo"}, {u"Blank", u""}});
  EXPECT_EQ(translator.Translate(u"Hello"), Text(u"Hallo"));
  // An entry that exists but is empty wins over the key, so the result is not "Blank".
  EXPECT_EQ(translator.Translate(u"Blank"), Text(u""));
  EXPECT_EQ(translator.Translate(u"Unknown"), Text(u"Unknown"));
  // A null text goes to the lookup unchecked; with no entry it comes back as it was.
  EXPECT_EQ(translator.Translate(std::nullopt), Text());
  EXPECT_EQ(log, (Log{u"lookup Hello", u"lookup Blank", u"lookup Unknown", u"lookup <null>"}));
}

TEST_F(TranslatorTest, FormattedTranslationLooksUpTheFormatAndNeverTheArguments) {
  // The entries for "3 of 4" and "apple" are traps: they would show up in the results if the
  // composed text or an argument were looked up too.
  const Translator translator =
      Make({{u"{0} of {1}", u"{1}: {0}"}, {u"3 of 4", u"composed key"}, {u"apple", u"Apfel"}});
  // The translated format swaps the items: {1} is 4 and {0} is 3, which gives "4: 3".
  EXPECT_EQ(translator.Translate(u"{0} of {1}", Box(3), Box(4)), u"4: 3");
  EXPECT_EQ(translator.Translate(u"{0} of {1}", Box(u"apple"), Box(u"pear")), u"pear: apple");
  EXPECT_EQ(translator.Translate(u"No entry {0}", Box(1)), u"No entry 1");
  EXPECT_EQ(translator.Translate(u"{0}{1}{2}", Box(1), nullptr, Box(u"x")), u"1x");
  // One lookup per call, and with the format as its key.
  EXPECT_EQ(log, (Log{u"lookup {0} of {1}", u"lookup {0} of {1}", u"lookup No entry {0}",
                      u"lookup {0}{1}{2}"}));
}

TEST_F(TranslatorTest, ValuesAndTextsAsArgumentsAreBoxedForTheCaller) {
  const Translator translator = Make({{u"{0} of {1}", u"{1}: {0}"}});
  const ObjectRef item = Box(u"item");
  EXPECT_EQ(translator.Translate(u"{0} of {1}", 3, "pear"), u"pear: 3");
  EXPECT_EQ(translator.Translate(u"{0} of {1}", item, 2.5), u"2.5: item");
  EXPECT_EQ(translator.Translate(u"[{0}{1}{2}]", u"a", std::string("b"), true), u"[abTrue]");
  EXPECT_EQ(translator.Translate(u"[{0}]", Text()), u"[]");  // a null text is a null item
  Answer(DialogResult::Yes);
  EXPECT_EQ(translator.ShowQuestion(u"Editor", u"Save {0}?", "notes.txt"), DialogResult::Yes);
  translator.ShowError(u"Editor", u"{0} of {1}", 1, 2);
  // The first 14 characters end with the space after "2: 1", so the text is checked without the
  // caption and the rest.
  EXPECT_EQ(log.back().substr(0, 14), u"box text=2: 1 ");
}

TEST_F(TranslatorTest, KeysAndCaptionsWrittenInUtf8AreTheSameKeys) {
  const Translator translator = Make(
      {{u"Gr\u00fc\u00dfe", u"Greetings"}, {u"{0} of {1}", u"{1}: {0}"}, {u"Title", u"Titel"}});
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // "e" would become part of \x9f.
  const std::string key =
      "Gr\xc3\xbc\xc3\x9f"
      "e";
  EXPECT_EQ(translator.Translate("Gr\xc3\xbc\xc3\x9f"
                                 "e"),
            Text(u"Greetings"));
  EXPECT_EQ(translator.Translate(u8"Gr\u00fc\u00dfe"), Text(u"Greetings"));
  EXPECT_EQ(translator.Translate(key), Text(u"Greetings"));
  EXPECT_EQ(translator.Translate(std::string_view(key)), Text(u"Greetings"));
  EXPECT_EQ(translator.Translate("Unknown"), Text(u"Unknown"));
  // A typed null pointer, so the overload for narrow text is chosen; it must act like a null text,
  // not like an empty key.
  const char* const null = nullptr;
  EXPECT_EQ(translator.Translate(null), Text());
  EXPECT_EQ(translator.Translate("{0} of {1}", 3, "pear"), u"pear: 3");
  EXPECT_EQ(translator.Translate(u8"{0} of {1}", Box(3), Box(4)), u"4: 3");
  Answer(DialogResult::No);
  EXPECT_EQ(translator.ShowQuestion("Title", "Save {0}?", "notes.txt"), DialogResult::No);
  translator.ShowMessage("Title", "{0} of {1}", 1, 2);
  EXPECT_EQ(log.back(), u"box text=2: 1 caption=Titel buttons=0 icon=64");
  translator.ShowWarning(u8"Title", std::string("Plain"));
  // The box has no arguments here, so its text is the untranslated key "Plain"; only the caption
  // has an entry.
  EXPECT_EQ(log.back(), u"box text=Plain caption=Titel buttons=0 icon=48");
  // The lookup sees the converted key, once per call.
  EXPECT_EQ(std::count(log.begin(), log.end(), u"lookup Gr\u00fc\u00dfe"), 4);
}

// The calls are made in literal_forms.cpp, so changing a key there means changing the entries and
// the expected log here.
TEST_F(TranslatorTest, EveryLiteralFormOfAKeyFindsTheSameEntry) {
  const Translator translator = Make({{u"Open the file", u"Datei \u00f6ffnen"},
                                      {u"{0} files", u"{0} Dateien"},
                                      {u"Editor", u"Bearbeiter"},
                                      {u"Saved", u"Gespeichert"}});
  const Text open(u"Datei \u00f6ffnen");
  const Text files(u"3 Dateien");
  EXPECT_EQ(messages_test::TranslateInEveryForm(translator),
            (std::vector<Text>{open, open, open, files, files, files}));
  Answer(DialogResult::OK);
  // Drops the six lookups made by TranslateInEveryForm, so the comparison below covers the boxes
  // alone.
  log.clear();
  messages_test::ShowInEveryForm(translator);
  // Each box looks up its message first and its caption second, and is shown last. "notes.txt" is
  // an argument and is not looked up.
  EXPECT_EQ(log,
            (Log{u"lookup Cannot save {0}", u"lookup Editor",
                 u"box text=Cannot save notes.txt caption=Bearbeiter buttons=0 icon=16",
                 u"lookup Disk almost full", u"lookup Editor",
                 u"box text=Disk almost full caption=Bearbeiter buttons=0 icon=48", u"lookup Saved",
                 u"lookup Editor", u"box text=Gespeichert caption=Bearbeiter buttons=0 icon=64"}));
}

TEST_F(TranslatorTest, IllFormedUtf8KeysRaiseBeforeAnyLookupOrBox) {
  const Translator translator = Make({});
  Answer(DialogResult::Yes);
  // The four bad forms differ: \xff occurs nowhere in UTF-8, \xc3 lacks its continuation byte,
  // \xed\xa0\x80 encodes a surrogate, and \x80 is a continuation byte with no lead.
  EXPECT_THROW(translator.Translate("bad \xff"), ArgumentException);
  EXPECT_THROW(translator.Translate("bad \xc3 {0}", 1), ArgumentException);
  EXPECT_THROW(translator.ShowError("Caption \xed\xa0\x80", u"Text"), ArgumentException);
  EXPECT_THROW(translator.ShowQuestion(u"Caption", "Text \x80"), ArgumentException);
  // One box call has a bad caption and the other a bad text. An empty log means both are converted
  // before either is looked up.
  EXPECT_EQ(log, Log{});
}

TEST_F(TranslatorTest, FormattingFailuresOfTheTranslatedFormatReachTheCaller) {
  const Translator translator = Make({{u"Fine {0}", u"Kaputt {1}"}});
  // The key is sound but its translation asks for item 1 when only item 0 is given, so it is the
  // translation that gets formatted.
  EXPECT_THROW(translator.Translate(u"Fine {0}", Box(1)), FormatException);
  // There is no entry, so the key itself serves as the format, and its open brace is refused.
  EXPECT_THROW(translator.Translate(u"Open {0", Box(1)), FormatException);
  // With no entry a null key stays null, and formatting refuses it as a null argument. Without
  // arguments the same key would come back as null.
  EXPECT_THROW(translator.Translate(std::nullopt, Box(1)), ArgumentNullException);
}

// Each family with each way of making its message: the box gets the translated message as its
// text and the translated caption as its title, with the family's buttons and icon.
TEST_F(TranslatorTest, EveryBoxShowsTheTranslatedMessageUnderTheTranslatedCaption) {
  const Translator translator = Make({{u"Title {0}", u"Titel {0}"},
                                      {u"Text", u"Inhalt"},
                                      {u"A {0}", u"B {0}"},
                                      {u"A {0} {1}", u"B {1} {0}"},
                                      {u"A {0} {1} {2}", u"B {2} {1} {0}"}});

  // Indexed by the number of arguments, as is the list of keys below. The translated formats
  // reverse the items: with 1, 2 and 3 the text is "B 3 2 1".
  const Log messages{u"text=Inhalt", u"text=B 1", u"text=B 2 1", u"text=B 3 2 1"};
  const std::vector<std::u16string> keys{u"Text", u"A {0}", u"A {0} {1}", u"A {0} {1} {2}"};
  auto check = [&](const char16_t* name, const char16_t* buttonsAndIcon, std::size_t overload) {
    // Message lookup, caption lookup, box. On another size the assertion leaves only this lambda,
    // not the test, and the log is then not cleared, so later checks fail as well.
    ASSERT_EQ(log.size(), 3u) << ToUtf8(name) << " overload " << overload;
    EXPECT_EQ(log[0], u"lookup " + keys[overload]);
    EXPECT_EQ(log[1], u"lookup Title {0}");
    // The caption keeps its "{0}": captions are translated but not formatted, even when the call
    // has arguments.
    EXPECT_EQ(log[2], u"box " + messages[overload] + u" caption=Titel {0} " + buttonsAndIcon)
        << ToUtf8(name);
    // Each check expects the entries of one call, so the log must be empty before the next.
    log.clear();
  };
  const auto a = Box(1), b = Box(2), c = Box(3);
  const char16_t* const error = u"buttons=0 icon=16";
  const char16_t* const warning = u"buttons=0 icon=48";
  const char16_t* const information = u"buttons=0 icon=64";
  const char16_t* const question = u"buttons=4 icon=32";
  Answer(DialogResult::OK);

  translator.ShowError(u"Title {0}", u"Text");
  check(u"ShowError", error, 0);
  translator.ShowError(u"Title {0}", u"A {0}", a);
  check(u"ShowError", error, 1);
  translator.ShowError(u"Title {0}", u"A {0} {1}", a, b);
  check(u"ShowError", error, 2);
  translator.ShowError(u"Title {0}", u"A {0} {1} {2}", a, b, c);
  check(u"ShowError", error, 3);

  translator.ShowWarning(u"Title {0}", u"Text");
  check(u"ShowWarning", warning, 0);
  translator.ShowWarning(u"Title {0}", u"A {0}", a);
  check(u"ShowWarning", warning, 1);
  translator.ShowWarning(u"Title {0}", u"A {0} {1}", a, b);
  check(u"ShowWarning", warning, 2);
  translator.ShowWarning(u"Title {0}", u"A {0} {1} {2}", a, b, c);
  check(u"ShowWarning", warning, 3);

  translator.ShowMessage(u"Title {0}", u"Text");
  check(u"ShowMessage", information, 0);
  translator.ShowMessage(u"Title {0}", u"A {0}", a);
  check(u"ShowMessage", information, 1);
  translator.ShowMessage(u"Title {0}", u"A {0} {1}", a, b);
  check(u"ShowMessage", information, 2);
  translator.ShowMessage(u"Title {0}", u"A {0} {1} {2}", a, b, c);
  check(u"ShowMessage", information, 3);

  // One answer for each overload, each different, so an overload that returned a fixed value would
  // be caught.
  const DialogResult answers[] = {DialogResult::Yes, DialogResult::No, DialogResult::None,
                                  DialogResult::Cancel};
  Answer(answers[0]);
  EXPECT_EQ(translator.ShowQuestion(u"Title {0}", u"Text"), answers[0]);
  check(u"ShowQuestion", question, 0);
  Answer(answers[1]);
  EXPECT_EQ(translator.ShowQuestion(u"Title {0}", u"A {0}", a), answers[1]);
  check(u"ShowQuestion", question, 1);
  Answer(answers[2]);
  EXPECT_EQ(translator.ShowQuestion(u"Title {0}", u"A {0} {1}", a, b), answers[2]);
  check(u"ShowQuestion", question, 2);
  // Whatever the box answers comes back unchanged, even a value no question offers.
  Answer(answers[3]);
  EXPECT_EQ(translator.ShowQuestion(u"Title {0}", u"A {0} {1} {2}", a, b, c), answers[3]);
  check(u"ShowQuestion", question, 3);
}

TEST_F(TranslatorTest, AFailingMessageMeansTheCaptionIsNeverLookedUpAndNoBoxIsShown) {
  // "Broken {0}" has a translation that asks for item 9, so its lookup succeeds and the formatting
  // fails. The other two keys fail in the lookup itself.
  const Translator translator =
      Make({{u"Broken {0}", u"Kaputt {9}"}}, {u"Failing text", u"Failing caption"});
  Answer(DialogResult::Yes);
  // Both would fail: the message's failure is the one reported.
  EXPECT_THROW(translator.ShowError(u"Failing caption", u"Failing text"), std::runtime_error);
  EXPECT_THROW(translator.ShowQuestion(u"Failing caption", u"Broken {0}", Box(1)), FormatException);
  // Only the two message keys appear: neither the failing caption nor a box was reached.
  EXPECT_EQ(log, (Log{u"lookup Failing text", u"lookup Broken {0}"}));
  log.clear();
  // A failing caption comes after the message and stops the box.
  EXPECT_THROW(translator.ShowWarning(u"Failing caption", u"Fine"), std::runtime_error);
  EXPECT_EQ(log, (Log{u"lookup Fine", u"lookup Failing caption"}));
}

// A box given up unanswered (here by a recorder that answers None) gives None back unchanged.
TEST_F(TranslatorTest, ABoxGivenUpUnansweredReturnsNone) {
  const Translator translator = Make({});
  auto recorder = std::make_shared<RecordingPresenter>();
  MessageBox::SetPresenter(recorder);
  EXPECT_EQ(translator.ShowQuestion(u"Caption", u"Question?"), DialogResult::None);
  // In the request the text comes before the caption, the reverse of the order in ShowQuestion.
  // The question must ask for the YesNo buttons.
  EXPECT_EQ(recorder->Requests(),
            (std::vector<MessageBoxRequest>{
                {u"Question?", u"Caption", MessageBoxButtons::YesNo, MessageBoxIcon::Question}}));
}

// Where nobody can answer (the terminal presenter with no terminal to read from), the three
// families with only an OK button write their boxes and return; a question raises, unchanged.
TEST_F(TranslatorTest, WhereNobodyCanAnswerAQuestionRaisesAndTheOtherBoxesAreWritten) {
  const Translator translator = Make({{u"Sure?", u"Sicher?"}});
  // Pipes are not terminals. The write end of the input stays open and unused until the end, so a
  // presenter that tried to read an answer would block the test rather than see the end of input.
  int input[2], output[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  MessageBox::SetPresenter(std::make_shared<TerminalPresenter>(input[0], output[1]));
  translator.ShowError(u"E", u"Failed");
  translator.ShowWarning(u"W", u"Careful");
  translator.ShowMessage(u"M", u"Done");
  EXPECT_THROW(translator.ShowQuestion(u"Q", u"Sure?"), InvalidOperationException);
  ::close(output[1]);
  std::string shown;
  char buffer[512];
  // A read gives 0 only when no write end of the pipe is open, which is why the test closes its
  // own just before this loop.
  for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
    shown.append(buffer, static_cast<std::size_t>(got));
  // The question's box is in the output although the call raised, so it was written before the
  // failure. Its text is translated; the captions have no entries and appear as given.
  for (const char* box : {"E\nFailed\n", "W\nCareful\n", "M\nDone\n", "Q\nSicher?\n"})
    EXPECT_NE(shown.find(box), std::string::npos) << box << " in " << shown;
  // The write end of the output is already closed and must not be closed twice.
  for (int fd : {input[0], input[1], output[0]})
    ::close(fd);
}

// The real lookup: the test binary's catalogs, compiled by msgfmt beside it.
TEST(TranslatorCatalogTest, TranslatesFromTheTypesCatalogInTheCurrentCulture) {
  // Made once, before a culture is set: the same translator must follow both changes below, so the
  // culture has to count at the time of the call.
  const Translator translator(Type::Of<messages_test::Catalogs>());
  CultureInfo::SetCurrentUICultures({CultureInfo(u"de_DE.UTF-8")});
  EXPECT_EQ(translator.Translate(u"Hello"), Text(u"Hallo"));
  EXPECT_EQ(translator.Translate(u"{0} files", Box(3)), u"3 Dateien");
  // For "xx" no translation is expected, so the key comes back instead of the German text found
  // before.
  CultureInfo::SetCurrentUICultures({CultureInfo(u"xx")});
  EXPECT_EQ(translator.Translate(u"Hello"), Text(u"Hello"));
  // The cultures are set by static calls and would otherwise remain "xx" for tests run later.
  CultureInfo::ResetCurrentUICultures();
}

}  // namespace
