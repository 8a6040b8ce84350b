// ReflectionUtilities::CopyModifiedProperties: argument checks, the three tests in order, the
// guarded read and write, failures that end the copy, and the stored literals.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "support/module_bytes.h"
#include "support/property_types.h"
#include "support/recording_descriptor.h"

namespace brackenmoor::platform {
namespace {

using common::ReflectionUtilities;
using recording::Behaviour;
using recording::Descriptor;
using recording::Log;
using recording::SelfDescribed;

// Drives CopyModifiedProperties with two kinds of object. Registered props types show the result
// in their fields, while SelfDescribed hands out descriptors that write each call into a Log, so
// the order of calls can be compared. A copy checks its arguments, takes the descriptors of the
// source, and for each one asks whether it is browsable, read-only and modified before reading
// from the source and writing to the destination. An error in a read or write is dropped and the
// walk goes on; an error in one of the three tests, or in getting or walking the list, ends the
// copy.
TEST(CopyModifiedProperties, ChecksSourceThenDestinationThenTypeBeforeTouchingAnything) {
  Log log;
  auto src = std::make_shared<SelfDescribed>("src");
  // Gives the source something to be asked about. With an empty list the check on the log at the
  // end would hold even if the descriptors were walked too early.
  src->properties->Add(std::make_shared<Descriptor>(u"A", log, Behaviour{}));
  const ObjectRef derived = std::make_shared<props::MoreDerived>();
  const ObjectRef base = std::make_shared<props::Derived>();

  // A call that raises nothing leaves its name empty, which the checks below catch, so these two
  // blocks need no failure line of their own.
  std::u16string sourceName;
  try {
    ReflectionUtilities::CopyModifiedProperties(nullptr, nullptr);
  } catch (const ArgumentNullException& e) {
    sourceName = e.ParamName();
  }
  std::u16string destinationName;
  try {
    ReflectionUtilities::CopyModifiedProperties(src, nullptr);
  } catch (const ArgumentNullException& e) {
    destinationName = e.ParamName();
  }
  EXPECT_FALSE(sourceName.empty());
  EXPECT_FALSE(destinationName.empty());
  EXPECT_NE(sourceName, destinationName);
  // The destination is valid here, so the name caught can belong to the source alone. That it
  // equals the name from the call with two nulls shows that the source is checked first.
  try {
    ReflectionUtilities::CopyModifiedProperties(nullptr, src);
    ADD_FAILURE() << "no error";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), sourceName);
  }

  // A derived type is another type, either way round; so is an unrelated one.
  for (const auto& [from, to] : std::vector<std::pair<ObjectRef, ObjectRef>>{
           {base, derived}, {derived, base}, {src, base}, {base, src}}) {
    try {
      ReflectionUtilities::CopyModifiedProperties(from, to);
      ADD_FAILURE() << "no error";
    } catch (const ArgumentNullException&) {
      // Handlers are tried in order, so the null-argument case has to stand before the general one
      // to be told apart from the type mismatch expected here.
      ADD_FAILURE() << "not a null argument";
    } catch (const ArgumentException& e) {
      EXPECT_TRUE(e.ParamName().empty());
      EXPECT_FALSE(e.Message().empty());
    }
  }
  EXPECT_TRUE(log.empty()) << "nothing was asked of any descriptor";
}

// Gives the source a distinct value for each reason to copy or to skip, so that one call covers
// them together and a wrong copy shows up as a changed field in the destination.
TEST(CopyModifiedProperties, CopiesTheBrowsableWritableModifiedPropertiesOfARegisteredType) {
  auto src = std::make_shared<props::Derived>();
  auto dst = std::make_shared<props::Derived>();
  const ObjectRef owner = Box(u"shared");
  src->_name = u"modified";      // default u"": modified
  src->_title = u"src title";    // no default: always copied
  src->_tag = u"not browsable";  // not copied
  src->_id = 5;                  // read-only: not copied
  src->_color = 7;               // the predicate says not modified: not copied
  src->_ratio = 0.5;             // at its default: not copied
  src->_owner = owner;           // modified: copied by reference
  src->_size = 3;                // inherited, modified
  src->_baseTitle = u"hidden";   // hidden by Title: not described, not copied
  src->_secret = u"internal";    // not public: not copied
  // These start values differ from the source's: color 1 against 7 and ratio 9 against 0.5, so a
  // copy that should not happen would be seen. The name is set to show that a value already
  // present is overwritten.
  dst->_color = 1;
  dst->_ratio = 9;
  dst->_name = u"dst";

  ReflectionUtilities::CopyModifiedProperties(src, dst);
  EXPECT_EQ(dst->_name, u"modified");
  EXPECT_EQ(dst->_title, u"src title");
  EXPECT_EQ(dst->_tag, u"");
  EXPECT_EQ(dst->_id, 1);
  EXPECT_EQ(dst->_color, 1) << "dst keeps its own value, modified or not";
  EXPECT_EQ(dst->_ratio, 9);
  // Compares the two references, so it holds only if both objects now share the one boxed text.
  EXPECT_EQ(dst->_owner, owner);
  EXPECT_EQ(dst->_size, 3);
  EXPECT_EQ(dst->_baseTitle, u"base");
  EXPECT_EQ(dst->_secret, u"hush");
}

TEST(CopyModifiedProperties, CopiesPropertiesOfAnyBoxableTypeThatDifferFromTheirDefaults) {
  // dst with its own values, all of them modified.
  const auto reset = [](const std::shared_ptr<props::Account>& a) {
    *a = props::Account();
    a->_holder = "dst";
    a->_limit = 9;
    a->_tint = props::Shade::Dark;
    a->_temperature.degrees = -5;
    a->_nickname = "dst";
  };
  auto dst = std::make_shared<props::Account>();
  reset(dst);

  // At their defaults, none is copied but the one without a default, an empty optional: dst
  // keeps its own values.
  auto src = std::make_shared<props::Account>();
  ReflectionUtilities::CopyModifiedProperties(src, dst);
  EXPECT_EQ(dst->_holder, "dst");
  EXPECT_EQ(dst->_limit, 9);
  EXPECT_EQ(dst->_rate, 0.0);
  EXPECT_EQ(dst->_tint, props::Shade::Dark);
  EXPECT_EQ(dst->_partner, nullptr);
  EXPECT_EQ(dst->_temperature.degrees, -5);
  EXPECT_EQ(dst->_nickname, std::nullopt) << "no default: always copied, empty as it is";

  // Each one modified on src is copied; an empty optional whose default is a number is
  // modified, and empties dst's.
  reset(dst);
  src->_holder = "Grüße";
  src->_limit = 0;
  src->_rate.reset();
  src->_tint = props::Shade::Light;  // the default: dst keeps Dark
  src->_partner = std::make_shared<props::Derived>();
  src->_temperature.degrees = 37;
  src->_nickname = "Bo";
  ReflectionUtilities::CopyModifiedProperties(src, dst);
  EXPECT_EQ(dst->_holder, "Grüße");
  EXPECT_EQ(dst->_limit, 0);
  EXPECT_EQ(dst->_rate, std::nullopt);
  EXPECT_EQ(dst->_tint, props::Shade::Dark);
  EXPECT_EQ(dst->_partner, src->_partner) << "the same object, not a copy";
  EXPECT_EQ(dst->_temperature.degrees, 37);
  EXPECT_EQ(dst->_nickname, "Bo");

  // An enumeration away from its default is copied, and an optional back to null is not.
  reset(dst);
  src->_tint = props::Shade::Dark;
  dst->_tint = props::Shade::Light;
  src->_limit.reset();
  ReflectionUtilities::CopyModifiedProperties(src, dst);
  EXPECT_EQ(dst->_tint, props::Shade::Dark);
  EXPECT_EQ(dst->_limit, 9);
}

// Fragile and Brittle are listed before Owner and Note. The last two can reach the destination
// only if the walk survives both failures.
TEST(CopyModifiedProperties, AFailedReadOrWriteIsDroppedAndTheCopyGoesOn) {
  auto src = std::make_shared<props::Derived>();
  auto dst = std::make_shared<props::Derived>();
  src->_fragileFails = true;  // the read fails
  src->_brittle = 13;         // the write fails
  src->_owner = Box(1);       // registered after both
  src->_note = u"note";
  EXPECT_NO_THROW(ReflectionUtilities::CopyModifiedProperties(src, dst));
  EXPECT_EQ(dst->_fragile, 0);
  // The setter refused 13, so the field keeps its initial 0.
  EXPECT_EQ(dst->_brittle, 0);
  EXPECT_EQ(dst->_owner, src->_owner);
  EXPECT_EQ(dst->_note, Text(u"note"));
}

// Each descriptor but the last differs from a default Behaviour in one switch, so the point where
// its calls stop shows which answer or failure stopped it.
TEST(CopyModifiedProperties, AsksTheThreeTestsInOrderAndOnlyWhileTheyLetThePropertyThrough) {
  Log log;
  auto src = std::make_shared<SelfDescribed>("src");
  auto dst = std::make_shared<SelfDescribed>("dst");
  Behaviour hidden;
  hidden.browsable = false;
  Behaviour readOnly;
  readOnly.readOnly = true;
  Behaviour unmodified;
  unmodified.modified = false;
  Behaviour failingRead;
  failingRead.failGet = true;
  Behaviour failingWrite;
  failingWrite.failSet = true;
  for (const auto& [name, behaviour] :
       std::vector<std::pair<std::u16string, Behaviour>>{{u"Hidden", hidden},
                                                         {u"ReadOnly", readOnly},
                                                         {u"Unmodified", unmodified},
                                                         {u"FailingRead", failingRead},
                                                         {u"FailingWrite", failingWrite},
                                                         {u"Copied", Behaviour{}}}) {
    // The destination's own list stays empty. The writes still arrive there, because the source's
    // descriptors do both the reading and the writing.
    src->properties->Add(std::make_shared<Descriptor>(name, log, behaviour));
  }
  ReflectionUtilities::CopyModifiedProperties(src, dst);
  // Comparing the whole log checks the order and also that nothing else was called. The six
  // descriptors leave 1, 2, 3, 4, 5 and 5 entries: a failed read is not followed by a write, and a
  // failed write is logged before it raises.
  EXPECT_EQ(log, (Log{
                     "Hidden.IsBrowsable",
                     "ReadOnly.IsBrowsable",
                     "ReadOnly.IsReadOnly",
                     "Unmodified.IsBrowsable",
                     "Unmodified.IsReadOnly",
                     "Unmodified.ShouldSerializeValue(src)",
                     "FailingRead.IsBrowsable",
                     "FailingRead.IsReadOnly",
                     "FailingRead.ShouldSerializeValue(src)",
                     "FailingRead.GetValue(src)",
                     "FailingWrite.IsBrowsable",
                     "FailingWrite.IsReadOnly",
                     "FailingWrite.ShouldSerializeValue(src)",
                     "FailingWrite.GetValue(src)",
                     "FailingWrite.SetValue(dst, FailingWrite-value)",
                     "Copied.IsBrowsable",
                     "Copied.IsReadOnly",
                     "Copied.ShouldSerializeValue(src)",
                     "Copied.GetValue(src)",
                     "Copied.SetValue(dst, Copied-value)",
                 }));
}

// Passing the same object twice is no special case: it meets the type check and goes through the
// full round of five calls.
TEST(CopyModifiedProperties, OneObjectAsSourceAndDestinationIsReadAndWrittenBack) {
  Log log;
  auto self = std::make_shared<SelfDescribed>("self");
  self->properties->Add(std::make_shared<Descriptor>(u"A", log, Behaviour{}));
  ReflectionUtilities::CopyModifiedProperties(self, self);
  EXPECT_EQ(log, (Log{"A.IsBrowsable", "A.IsReadOnly", "A.ShouldSerializeValue(self)",
                      "A.GetValue(self)", "A.SetValue(self, A-value)"}));

  auto object = std::make_shared<props::Derived>();
  // Differs from the default empty text, so the property counts as modified and is really read and
  // written back.
  object->_name = u"kept";
  ReflectionUtilities::CopyModifiedProperties(object, object);
  EXPECT_EQ(object->_name, u"kept");
}

// The opposite of a failed read or write: an error from one of the three tests reaches the caller,
// and there is no rollback of earlier properties.
TEST(CopyModifiedProperties, AFailingTestEndsTheCopyAndKeepsWhatWasCopied) {
  struct Case {
    const char* label;
    Behaviour failing;
    std::string lastCall;
  };
  std::vector<Case> cases(3);
  cases[0] = {"browsable", {}, "B.IsBrowsable"};
  cases[0].failing.failBrowsable = true;
  cases[1] = {"read-only", {}, "B.IsReadOnly"};
  cases[1].failing.failReadOnly = true;
  cases[2] = {"persisted", {}, "B.ShouldSerializeValue(src)"};
  cases[2].failing.failShouldSerialize = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Log log;
    auto src = std::make_shared<SelfDescribed>("src");
    auto dst = std::make_shared<SelfDescribed>("dst");
    src->properties->Add(std::make_shared<Descriptor>(u"A", log, Behaviour{}));
    // B fails between two sound descriptors. A shows that finished copies stay, and C shows that
    // the walk does not go on.
    src->properties->Add(std::make_shared<Descriptor>(u"B", log, c.failing));
    src->properties->Add(std::make_shared<Descriptor>(u"C", log, Behaviour{}));
    EXPECT_THROW(ReflectionUtilities::CopyModifiedProperties(src, dst), std::runtime_error);
    // Has to stop the test here, since calling back() on an empty log is undefined behaviour.
    ASSERT_FALSE(log.empty());
    // As the failing call is the last entry, B went no further and C was never asked.
    EXPECT_EQ(log.back(), c.lastCall);
    EXPECT_NE(std::find(log.begin(), log.end(), "A.SetValue(dst, A-value)"), log.end());
  }

  auto failing = std::make_shared<SelfDescribed>("src");
  // Here the failure comes earlier, while the source is asked for its descriptors, and it passes
  // to the caller in the same way.
  failing->failToDescribe = true;
  EXPECT_THROW(
      ReflectionUtilities::CopyModifiedProperties(failing, std::make_shared<SelfDescribed>("dst")),
      std::runtime_error);
}

TEST(CopyModifiedProperties, ADescriptorListChangedDuringTheWalkEndsTheCopy) {
  // A's read clears the list, dropping every other owner of A while it runs; the walk then
  // fails on the changed list, and A's copy, done before, stays.
  Log log;
  auto src = std::make_shared<SelfDescribed>("src");
  auto dst = std::make_shared<SelfDescribed>("dst");
  Behaviour clearing;
  // The raw pointer stays valid during the copy because src owns the list and lives until the test
  // ends.
  auto* list = src->properties.get();
  clearing.onGet = [list] { list->Clear(); };
  // The test keeps no pointer to A, so once the list is cleared the walk itself must keep A alive
  // until its write is done.
  src->properties->Add(std::make_shared<Descriptor>(u"A", log, clearing));
  src->properties->Add(std::make_shared<Descriptor>(u"B", log, Behaviour{}));
  EXPECT_THROW(ReflectionUtilities::CopyModifiedProperties(src, dst), InvalidOperationException);
  // The write to dst comes after the clearing read, so the change is noticed only on the step to
  // the next descriptor, and B is never asked.
  EXPECT_EQ(log, (Log{"A.IsBrowsable", "A.IsReadOnly", "A.ShouldSerializeValue(src)",
                      "A.GetValue(src)", "A.SetValue(dst, A-value)"}));
}

TEST(CopyModifiedProperties, AGetterThatDropsTheCallersReferencesLeavesTheCopyWhole) {
  // The caller's only references to both objects are dropped by the first read; the copy goes
  // on with the objects it holds.
  Log log;
  ObjectRef src = std::make_shared<SelfDescribed>("src");
  ObjectRef dst = std::make_shared<SelfDescribed>("dst");
  auto& self = static_cast<SelfDescribed&>(*src);
  Behaviour dropping;
  dropping.onGet = [&src, &dst] {
    src.reset();
    dst.reset();
  };
  self.properties->Add(std::make_shared<Descriptor>(u"A", log, dropping));
  self.properties->Add(std::make_shared<Descriptor>(u"B", log, Behaviour{}));
  ReflectionUtilities::CopyModifiedProperties(src, dst);
  EXPECT_EQ(log,
            (Log{"A.IsBrowsable", "A.IsReadOnly", "A.ShouldSerializeValue(src)", "A.GetValue(src)",
                 "A.SetValue(dst, A-value)", "B.IsBrowsable", "B.IsReadOnly",
                 "B.ShouldSerializeValue(src)", "B.GetValue(src)", "B.SetValue(dst, B-value)"}));
  EXPECT_EQ(src, nullptr);
}

// Takes the message from a real type mismatch at run time and then searches the bytes of the built
// module for it, so the wording need not be repeated here.
TEST(CopyModifiedProperties, ItsThreeTextsAreNotStoredInTheClear) {
  const std::string module = brackenmoor::testing::ReadModule(COMMON_MODULE_PATH);
  ASSERT_FALSE(module.empty());
  std::u16string message;
  try {
    ReflectionUtilities::CopyModifiedProperties(std::make_shared<props::Base>(),
                                                std::make_shared<props::Derived>());
  } catch (const ArgumentException& e) {
    message = e.Message();
  }
  // Guards the search below: an empty message, as left when nothing is raised, or a very short one
  // would make its result meaningless.
  ASSERT_GT(message.size(), 20u);
  EXPECT_FALSE(brackenmoor::testing::ModuleHolds(module, message));
}

}  // namespace
}  // namespace brackenmoor::platform
