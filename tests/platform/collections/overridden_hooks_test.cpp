// A list leaves out the calls of hooks that no class replaces; these tests show that every hook
// that a class does replace is still called, whichever class replaces it, however the classes
// are derived, and while constructors and destructors change the object's class.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"

namespace brackenmoor::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Text(const ObjectRef& value) {
  return value ? ToUtf8(value->ToString()) : "null";
}

std::vector<std::string> Texts(std::span<const ObjectRef> items) {
  std::vector<std::string> texts;
  for (const auto& item : items)
    texts.push_back(Text(item));
  return texts;
}

using Log = std::vector<std::string>;

// The list base with a log, its list contract and items reachable; replaces no hook.
class Logged : public CollectionBase {
 public:
  Log* log = nullptr;
  using CollectionBase::List;
  Log Items() const { return Texts(InnerList()); }

 protected:
  void Record(std::string call) {
    if (log != nullptr)
      log->push_back(std::move(call));
  }
};

// One class for each hook, replacing that hook only.
class ValidateOnly : public Logged {
  void OnValidate(const ObjectRef& value) override {
    Record("OnValidate " + Text(value));
    CollectionBase::OnValidate(value);
  }
};
class InsertOnly : public Logged {
  void OnInsert(std::int32_t index, const ObjectRef& value) override {
    Record("OnInsert " + std::to_string(index) + ":" + Text(value));
  }
};
class InsertCompleteOnly : public Logged {
  void OnInsertComplete(std::int32_t index, const ObjectRef& value) override {
    Record("OnInsertComplete " + std::to_string(index) + ":" + Text(value));
  }
};
class RemoveOnly : public Logged {
  void OnRemove(std::int32_t index, const ObjectRef& value) override {
    Record("OnRemove " + std::to_string(index) + ":" + Text(value));
  }
};
class RemoveCompleteOnly : public Logged {
  void OnRemoveComplete(std::int32_t index, const ObjectRef& value) override {
    Record("OnRemoveComplete " + std::to_string(index) + ":" + Text(value));
  }
};
class SetOnly : public Logged {
  void OnSet(std::int32_t index, const ObjectRef& oldValue, const ObjectRef& newValue) override {
    Record("OnSet " + std::to_string(index) + ":" + Text(oldValue) + ">" + Text(newValue));
  }
};
class SetCompleteOnly : public Logged {
  void OnSetComplete(std::int32_t index, const ObjectRef& oldValue,
                     const ObjectRef& newValue) override {
    Record("OnSetComplete " + std::to_string(index) + ":" + Text(oldValue) + ">" + Text(newValue));
  }
};
class ClearOnly : public Logged {
  void OnClear() override { Record("OnClear"); }
};
class ClearCompleteOnly : public Logged {
  void OnClearComplete() override { Record("OnClearComplete"); }
};

// Every kind of change, through the list contract and the list's own members; the list holds
// [1, 2], [0, 1, 2], [0, 9, 2], [0, 2], [2] and [] after each step.
void ChangeEveryWay(Logged& list) {
  list.List().Add(Box(1));
  list.List().Add(Box(2));
  list.List().Insert(0, Box(0));
  list.List().SetItem(1, Box(9));
  list.List().Remove(Box(9));
  list.RemoveAt(0);
  list.Clear();
}

struct HookCase {
  const char* hook;
  std::function<std::unique_ptr<Logged>()> make;
  Log calls;
};

template <class T>
std::function<std::unique_ptr<Logged>()> Make() {
  return [] { return std::make_unique<T>(); };
}

TEST(OverriddenHooks, EachHookThatAClassReplacesIsCalledForEveryChange) {
  const HookCase cases[] = {
      {"OnValidate",
       Make<ValidateOnly>(),
       {"OnValidate 1", "OnValidate 2", "OnValidate 0", "OnValidate 9", "OnValidate 9",
        "OnValidate 0"}},
      {"OnInsert", Make<InsertOnly>(), {"OnInsert 0:1", "OnInsert 1:2", "OnInsert 0:0"}},
      {"OnInsertComplete",
       Make<InsertCompleteOnly>(),
       {"OnInsertComplete 0:1", "OnInsertComplete 1:2", "OnInsertComplete 0:0"}},
      {"OnRemove", Make<RemoveOnly>(), {"OnRemove 1:9", "OnRemove 0:0"}},
      {"OnRemoveComplete",
       Make<RemoveCompleteOnly>(),
       {"OnRemoveComplete 1:9", "OnRemoveComplete 0:0"}},
      {"OnSet", Make<SetOnly>(), {"OnSet 1:1>9"}},
      {"OnSetComplete", Make<SetCompleteOnly>(), {"OnSetComplete 1:1>9"}},
      {"OnClear", Make<ClearOnly>(), {"OnClear"}},
      {"OnClearComplete", Make<ClearCompleteOnly>(), {"OnClearComplete"}},
  };
  for (const HookCase& c : cases) {
    SCOPED_TRACE(c.hook);
    Log log;
    const auto list = c.make();
    list->log = &log;
    ChangeEveryWay(*list);
    EXPECT_EQ(log, c.calls);
    EXPECT_THAT(list->Items(), IsEmpty());
    // Once more, after the list has learnt its hooks.
    log.clear();
    ChangeEveryWay(*list);
    EXPECT_EQ(log, c.calls);
  }
}

TEST(OverriddenHooks, AListThatReplacesNoHookStillRefusesANullItemEverywhere) {
  Logged list;
  list.List().Add(Box(1));  // learns the hooks
  list.List().Add(Box(2));
  EXPECT_THROW(list.List().Add(nullptr), ArgumentNullException);
  EXPECT_THROW(list.List().Insert(0, nullptr), ArgumentNullException);
  EXPECT_THROW(list.List().SetItem(0, nullptr), ArgumentNullException);
  EXPECT_THROW(list.List().Remove(nullptr), ArgumentNullException);
  EXPECT_THAT(list.Items(), ElementsAre("1", "2"));
  list.RemoveAt(0);
  list.List().Remove(Box(2));
  EXPECT_THAT(list.Items(), IsEmpty());
}

// A replacement that accepts null (and calls nothing of the base) lets null in on every path.
class AcceptsNull : public Logged {
  void OnValidate(const ObjectRef&) override {}
};

TEST(OverriddenHooks, AReplacedValidationDecidesAboutNullItems) {
  AcceptsNull list;
  list.List().Add(nullptr);
  list.List().Add(Box(1));
  list.List().Insert(0, nullptr);
  list.List().SetItem(2, nullptr);
  EXPECT_THAT(list.Items(), ElementsAre("null", "null", "null"));
  list.List().Remove(nullptr);
  EXPECT_THAT(list.Items(), ElementsAre("null", "null"));
}

// Derived twice: the hooks replaced anywhere below the list base are called.
class Middle : public Logged {};
class Grandchild : public Middle {
  void OnInsertComplete(std::int32_t index, const ObjectRef& value) override {
    Record("Grandchild::OnInsertComplete " + std::to_string(index) + ":" + Text(value));
  }
};
class MiddleWithHook : public Logged {
 protected:
  void OnInsert(std::int32_t index, const ObjectRef& value) override {
    Record("MiddleWithHook::OnInsert " + std::to_string(index) + ":" + Text(value));
  }
};
class PlainGrandchild : public MiddleWithHook {};

TEST(OverriddenHooks, AHookReplacedByAGrandchildOrInheritedByItIsCalled) {
  Log log;
  Middle middle;
  middle.log = &log;
  middle.List().Add(Box(1));
  Grandchild grandchild;
  grandchild.log = &log;
  grandchild.List().Add(Box(2));
  grandchild.List().Add(Box(3));
  PlainGrandchild plain;
  plain.log = &log;
  plain.List().Add(Box(4));
  plain.List().Add(Box(5));
  EXPECT_THAT(log,
              ElementsAre("Grandchild::OnInsertComplete 0:2", "Grandchild::OnInsertComplete 1:3",
                          "MiddleWithHook::OnInsert 0:4", "MiddleWithHook::OnInsert 1:5"));
}

// A base class whose constructor and destructor append, and a class derived from it that
// replaces hooks. While the base's constructor or destructor runs the object is of the base
// class, whose hooks are the list base's; afterwards and before, the derived class's hooks.
class AppendsWhileMadeAndEnded : public Logged {
 public:
  explicit AppendsWhileMadeAndEnded(Log* into) {
    log = into;
    List().Add(Box(1));
    List().Add(Box(2));
  }
  ~AppendsWhileMadeAndEnded() override {
    List().Add(Box(8));
    log->push_back("base ended with " + std::to_string(Count()));
  }
};
class ReplacesHooksOfAnAppendingBase : public AppendsWhileMadeAndEnded {
 public:
  explicit ReplacesHooksOfAnAppendingBase(Log* into) : AppendsWhileMadeAndEnded(into) {
    List().Add(Box(3));
  }
  ~ReplacesHooksOfAnAppendingBase() override { List().Add(Box(7)); }

 protected:
  void OnValidate(const ObjectRef& value) override { Record("OnValidate " + Text(value)); }
  void OnInsertComplete(std::int32_t index, const ObjectRef& value) override {
    Record("OnInsertComplete " + std::to_string(index) + ":" + Text(value));
  }
};

TEST(OverriddenHooks, HooksLearntWhileABaseIsMadeOrEndedDoNotHoldForTheDerivedClass) {
  Log log;
  {
    ReplacesHooksOfAnAppendingBase list(&log);
    list.List().Add(Box(4));
    EXPECT_THAT(list.Items(), ElementsAre("1", "2", "3", "4"));
    EXPECT_THAT(log, ElementsAre("OnValidate 3", "OnInsertComplete 2:3", "OnValidate 4",
                                 "OnInsertComplete 3:4"));
    log.clear();
  }
  EXPECT_THAT(log, ElementsAre("OnValidate 7", "OnInsertComplete 4:7", "base ended with 6"));
  log.clear();
  {
    // The base alone: its appends call nothing, and a null item is still refused.
    AppendsWhileMadeAndEnded list(&log);
    EXPECT_THROW(list.List().Add(nullptr), ArgumentNullException);
  }
  EXPECT_THAT(log, ElementsAre("base ended with 3"));
}

// Multiple and virtual inheritance: the list base is not at the start of the object, or is a
// virtual base; a replaced hook is reached through an adjusting entry.
class Polymorphic {
 public:
  virtual ~Polymorphic() = default;
  virtual int Value() const { return 1; }
  long padding = 0;
};
class SecondBase : public Polymorphic, public Logged {};
class SecondBaseWithHook : public Polymorphic, public Logged {
  void OnInsert(std::int32_t index, const ObjectRef& value) override {
    Record("SecondBaseWithHook::OnInsert " + std::to_string(index) + ":" + Text(value) + " " +
           std::to_string(Value()));
  }
};
class VirtualBase : public virtual Logged {};
class VirtualBaseWithHook : public virtual Logged {
  void OnRemoveComplete(std::int32_t index, const ObjectRef& value) override {
    Record("VirtualBaseWithHook::OnRemoveComplete " + std::to_string(index) + ":" + Text(value));
  }
};
class Diamond : public VirtualBaseWithHook, public virtual VirtualBase {};

TEST(OverriddenHooks, ClassesThatHaveTheListBaseElsewhereCallTheHooksTheyReplace) {
  Log log;
  SecondBase second;
  second.log = &log;
  second.List().Add(Box(1));
  second.List().Add(Box(2));
  EXPECT_THROW(second.List().Add(nullptr), ArgumentNullException);
  SecondBaseWithHook secondWithHook;
  secondWithHook.log = &log;
  secondWithHook.List().Add(Box(3));
  secondWithHook.List().Add(Box(4));
  VirtualBase virtualBase;
  virtualBase.log = &log;
  virtualBase.List().Add(Box(5));
  virtualBase.RemoveAt(0);
  Diamond diamond;
  diamond.log = &log;
  diamond.List().Add(Box(6));
  diamond.List().Add(Box(7));
  diamond.RemoveAt(1);
  diamond.RemoveAt(0);
  EXPECT_THAT(
      log, ElementsAre("SecondBaseWithHook::OnInsert 0:3 1", "SecondBaseWithHook::OnInsert 1:4 1",
                       "VirtualBaseWithHook::OnRemoveComplete 1:7",
                       "VirtualBaseWithHook::OnRemoveComplete 0:6"));
  EXPECT_THAT(second.Items(), ElementsAre("1", "2"));
  EXPECT_THAT(virtualBase.Items(), IsEmpty());
}

}  // namespace
}  // namespace brackenmoor::platform
