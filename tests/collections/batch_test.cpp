// What a batch operation must not skip: a derived class's hooks and OnListChanged see every
// single change inside it, and an error inside it leaves the list (and the set's key index)
// consistent. Also the collections' own texts, stored enciphered.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "support/collection_recorders.h"
#include "support/module_bytes.h"

namespace brackenmoor::common::testing {
namespace {

using platform::Box;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Logs every hook and every record that reaches OnListChanged, then runs the base's; the hook
// named in `failIn` raises TestError for the item `failOn` (for OnClearComplete: on every
// clear), before or after the base's hook.
template <class Collection>
class Hooked : public Collection {
 public:
  using Collection::Collection;

  std::vector<std::string> log;
  std::string failIn;
  std::string failOn;
  bool failAfterBase = false;

 protected:
  void OnValidate(const ObjectRef& value) override {
    Fail("OnValidate", value);
    Collection::OnValidate(value);
  }
  void OnInsert(std::int32_t index, const ObjectRef& value) override {
    Fail("OnInsert", value);
    Collection::OnInsert(index, value);
  }
  void OnInsertComplete(std::int32_t index, const ObjectRef& value) override {
    log.push_back("OnInsertComplete " + std::to_string(index) + " " + Text(value));
    Run("OnInsertComplete", value, [&] { Collection::OnInsertComplete(index, value); });
  }
  void OnRemove(std::int32_t index, const ObjectRef& value) override {
    Fail("OnRemove", value);
    Collection::OnRemove(index, value);
  }
  void OnRemoveComplete(std::int32_t index, const ObjectRef& value) override {
    log.push_back("OnRemoveComplete " + std::to_string(index) + " " + Text(value));
    Run("OnRemoveComplete", value, [&] { Collection::OnRemoveComplete(index, value); });
  }
  void OnSetComplete(std::int32_t index, const ObjectRef& oldValue,
                     const ObjectRef& newValue) override {
    log.push_back("OnSetComplete " + std::to_string(index));
    Collection::OnSetComplete(index, oldValue, newValue);
  }
  void OnClearComplete() override {
    log.push_back("OnClearComplete");
    Run("OnClearComplete", nullptr, [&] { Collection::OnClearComplete(); });
  }
  void OnListChanged(const ListChangedEventArgs& e) override {
    log.push_back("OnListChanged " + Describe(e));
    Collection::OnListChanged(e);
  }

 private:
  bool Matches(const char* hook, const ObjectRef& value) const {
    return failIn == hook && (failIn == "OnClearComplete" || Text(value) == failOn);
  }
  void Fail(const char* hook, const ObjectRef& value) {
    if (Matches(hook, value))
      throw TestError(hook);
  }
  template <class Base>
  void Run(const char* hook, const ObjectRef& value, Base base) {
    if (!failAfterBase)
      Fail(hook, value);
    base();
    if (failAfterBase)
      Fail(hook, value);
  }
};

template <class Collection>
class BatchTest : public ::testing::Test {
 protected:
  // Made with x in it, without logging.
  Hooked<Collection> collection{Box(u"x")};
  ListChangedRecorder recorder{collection, &collection.log};
};

using Collections = ::testing::Types<BindingList, OrderedSet>;
TYPED_TEST_SUITE(BatchTest, Collections);

TYPED_TEST(BatchTest, HooksAndOnListChangedSeeEveryChangeOfABatch) {
  auto& c = this->collection;
  c.SetItems({Box(u"a"), Box(u"b")});
  EXPECT_THAT(c.log, ElementsAre("OnClearComplete", "OnListChanged Reset 0", "OnInsertComplete 0 a",
                                 "OnListChanged ItemAdded 0", "OnInsertComplete 1 b",
                                 "OnListChanged ItemAdded 1", "OnListChanged Reset 0", "Reset 0"));
  c.log.clear();
  c.AddItems({Box(u"c")});
  c.RemoveItems({Box(u"a")});
  EXPECT_THAT(c.log,
              ElementsAre("OnInsertComplete 2 c", "OnListChanged ItemAdded 2",
                          "OnListChanged Reset 0", "Reset 0", "OnRemoveComplete 0 a",
                          "OnListChanged ItemDeleted 0", "OnListChanged Reset 0", "Reset 0"));
  c.log.clear();
  // Inside a caller's suspension each level's resume still hands its reset on.
  c.SuspendChangeNotification();
  c.Set(Box(u"d"));
  c.ResumeChangeNotification();
  EXPECT_THAT(c.log, ElementsAre("OnClearComplete", "OnListChanged Reset 0", "OnInsertComplete 0 d",
                                 "OnListChanged ItemAdded 0", "OnListChanged Reset 0",
                                 "OnListChanged Reset 0", "Reset 0"));
}

// The list and, for the set, the key index agree: every item held is found where it is, and
// every other item of `others` is reported absent; then each absent item can be added again.
template <class Collection>
void ExpectConsistent(Hooked<Collection>& c, const std::vector<std::string>& held,
                      const std::vector<const char16_t*>& others, const std::string& name) {
  c.failIn.clear();
  EXPECT_THAT(Texts(c.GetItems()), ElementsAreArray(held)) << name;
  for (std::size_t i = 0; i < held.size(); ++i) {
    const auto item = Box(platform::FromUtf8(held[i]));
    EXPECT_TRUE(c.Contains(item)) << name << ": " << held[i];
    EXPECT_EQ(c.IndexOf(item), static_cast<std::int32_t>(i)) << name << ": " << held[i];
  }
  for (const char16_t* other : others) {
    const auto item = Box(other);
    EXPECT_FALSE(c.Contains(item)) << name << ": " << Text(item);
    EXPECT_EQ(c.IndexOf(item), -1) << name << ": " << Text(item);
    c.Add(item);
    EXPECT_EQ(c.IndexOf(item), c.Count() - 1) << name << ": " << Text(item);
  }
  // And the collection notifies as usual.
  c.log.clear();
  c.Add(Box(u"z"));
  EXPECT_THAT(c.log, ::testing::Contains("Reset 0").Times(0)) << name;
  EXPECT_THAT(c.log, ::testing::Contains("ItemAdded " + std::to_string(c.Count() - 1))) << name;
}

TYPED_TEST(BatchTest, AFailureInsideABatchLeavesListAndKeyIndexConsistent) {
  struct Case {
    const char* hook;
    bool afterBase;
    std::function<void(Hooked<TypeParam>&)> run;
    std::vector<std::string> held;
    std::vector<const char16_t*> absent;
  };
  const auto addItems = [](Hooked<TypeParam>& c) { c.AddItems({Box(u"a"), Box(u"b"), Box(u"c")}); };
  const auto setItems = [](Hooked<TypeParam>& c) { c.SetItems({Box(u"a"), Box(u"b"), Box(u"c")}); };
  const auto removeItems = [](Hooked<TypeParam>& c) {
    c.AddItems({Box(u"a"), Box(u"b"), Box(u"c")});
    c.log.clear();
    c.failOn = "b";
    c.RemoveItems({Box(u"a"), Box(u"b"), Box(u"c")});
  };
  const auto set = [](Hooked<TypeParam>& c) { c.Set(Box(u"a")); };
  const Case cases[] = {
      // An Add fails: the item before it stays, the failing and later ones are not held.
      {"OnValidate", false, addItems, {"x", "a"}, {u"b", u"c"}},
      {"OnInsert", false, addItems, {"x", "a"}, {u"b", u"c"}},
      {"OnInsertComplete", false, addItems, {"x", "a"}, {u"b", u"c"}},
      {"OnInsertComplete", true, addItems, {"x", "a"}, {u"b", u"c"}},
      {"OnInsertComplete", false, setItems, {"a"}, {u"x", u"b", u"c"}},
      {"OnInsertComplete", true, setItems, {"a"}, {u"x", u"b", u"c"}},
      // A Remove fails: the item before it is gone, the failing and later ones stay.
      {"OnRemove", false, removeItems, {"x", "b", "c"}, {u"a"}},
      {"OnRemoveComplete", false, removeItems, {"x", "b", "c"}, {u"a"}},
      {"OnRemoveComplete", true, removeItems, {"x", "b", "c"}, {u"a"}},
      // A derived OnClearComplete fails: the clear is not undone, and nothing is added.
      {"OnClearComplete", false, setItems, {}, {u"x", u"a"}},
      {"OnClearComplete", true, setItems, {}, {u"x", u"a"}},
      {"OnClearComplete", false, set, {}, {u"x", u"a"}},
      {"OnClearComplete", true, set, {}, {u"x", u"a"}},
  };
  for (const auto& c : cases) {
    Hooked<TypeParam> collection{Box(u"x")};
    ListChangedRecorder recorder(collection, &collection.log);
    collection.failOn = "b";
    collection.failIn = c.hook;
    collection.failAfterBase = c.afterBase;
    const std::string name = std::string(c.hook) + (c.afterBase ? " after the base's" : "");
    EXPECT_THROW(c.run(collection), TestError) << name;
    // The batch's suspension ended with its reset.
    EXPECT_THAT(collection.log, ::testing::Contains("Reset 0")) << name;
    ExpectConsistent(collection, c.held, c.absent, name);
  }
}

// A sequence that gives no enumerator.
class Broken final : public platform::IEnumerable {
 public:
  std::unique_ptr<platform::IEnumerator> GetEnumerator() const override { return nullptr; }
};

class NullKeySet : public OrderedSet {
 protected:
  ObjectRef GetKey(const ObjectRef&) const override { return nullptr; }
};

TEST(CollectionTextsTest, AreGivenInTheirErrorsAndNotStoredInTheClear) {
  const auto message = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const platform::InvalidOperationException& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  BindingList list;
  NullKeySet set;
  EXPECT_EQ(message([&] { list.AddItems(Broken()); }), "The sequence gave no enumerator.");
  EXPECT_EQ(message([&] { set.Add(Box(1)); }), "GetKey gave a null key.");

  const std::string module = brackenmoor::testing::ReadModule(COMMON_MODULE_PATH);
  ASSERT_FALSE(module.empty());
  for (std::u16string_view text : {u"The sequence gave no enumerator.", u"GetKey gave a null key.",
                                   u"Change notification is suspended too deeply."}) {
    SCOPED_TRACE(platform::ToUtf8(text));
    EXPECT_FALSE(brackenmoor::testing::ModuleHolds(module, text));
  }
}

}  // namespace
}  // namespace brackenmoor::common::testing
