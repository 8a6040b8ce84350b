// Drives a bindable list and an ordered set with random operations, their own and the list
// contract's, and checks every answer and every notification against a plain reference model.
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "support/collection_recorders.h"

namespace brackenmoor::common::testing {
namespace {

using platform::IList;
using platform::SpanEnumerable;

// Lies outside the values 0 to 7 that the driver draws, so it cannot be mistaken for an ordinary
// item.
constexpr int kNull = -1;  // the model's null item

ObjectRef MakeItem(int value) {
  return value == kNull ? nullptr : platform::Box(static_cast<std::int32_t>(value));
}

std::string Show(int value) {
  return value == kNull ? "null" : std::to_string(value);
}

// The reference: a vector of items, the suspension level, the expected notifications, and for
// the set the key index as a map from item to remembered position. A set of boxes keeps its
// positions exact until the first change through the list contract since it was last cleared;
// from then on they are remembered, as those of a set of other keys always are.
struct Reference {
  std::vector<int> items;
  // Changes through the list contract alter the items but not this map, apart from Clear, so a key
  // may have no item left and an item may have no key.
  std::map<int, std::int32_t> keys;
  bool exactAfterClear = false;  // the set's positions are exact after a clear
  bool exact = false;            // they are now
  // Notifications made above level 0 are dropped, not kept for later.
  int level = 0;
  std::vector<std::string> notifications;

  void Notify(const std::string& notification) {
    if (level == 0)
      notifications.push_back(notification);
  }
  std::int32_t Size() const { return static_cast<std::int32_t>(items.size()); }
  std::int32_t Find(int value) const {
    const auto found = std::find(items.begin(), items.end(), value);
    return found == items.end() ? -1 : static_cast<std::int32_t>(found - items.begin());
  }
  void Insert(std::int32_t index, int value) {
    items.insert(items.begin() + index, value);
    Notify("ItemAdded " + std::to_string(index));
  }
  void RemoveAt(std::int32_t index) {
    items.erase(items.begin() + index);
    Notify("ItemDeleted " + std::to_string(index));
  }
  // A value that is not held changes nothing and notifies nothing.
  void RemoveFirst(int value) {
    if (const auto index = Find(value); index >= 0)
      RemoveAt(index);
  }
  // Notifies even when there was nothing to clear. This is also the one place where positions
  // become exact again.
  void Clear() {
    items.clear();
    keys.clear();
    exact = exactAfterClear;
    Notify("Reset 0");
  }
  // Before a change through the list contract: the positions are remembered from now on.
  void Diverge() { exact = false; }
  // After a removal of the set's own: exact positions follow the items.
  void Follow() {
    // Remembered positions are deliberately left stale here; SetRemove and SetIndexOf then have to
    // search from them.
    if (exact) {
      for (auto& [value, position] : keys)
        position = Find(value);
    }
  }
  // The level is lowered before notifying, so only the outermost resume gets its reset through:
  // from level 2 the first call reaches 1 and its reset is dropped, the second reaches 0 and its
  // reset is recorded. At level 0 the call does nothing, not even a reset.
  void Resume(bool notifyNow) {
    if (level == 0)
      return;
    --level;
    if (notifyNow)
      Notify("Reset 0");
  }
  // The ordered set's own operations.
  void SetAdd(int value) {
    // The key decides, not the items. A value that came in through the list contract has no key
    // and is appended a second time; a key whose item the contract removed still blocks the
    // addition. Size() is read before the insertion, so the remembered position is the index the
    // item is about to get.
    if (keys.try_emplace(value, Size()).second)
      Insert(Size(), value);
  }
  // The item at the remembered position when it is equal, otherwise an equal item before it,
  // searched from both ends of that range inwards, otherwise the nearest after it: the first
  // equal item whenever the list holds no two equal ones.
  void SetRemove(int value) {
    const auto entry = keys.find(value);
    if (entry == keys.end())
      return;
    // Copied out because erasing the entry invalidates the iterator.
    const std::int32_t remembered = entry->second;
    keys.erase(entry);
    // The destructor runs on every return below, after the item has been removed, so that Follow
    // sees the final items.
    struct FollowAfter {
      Reference& model;
      ~FollowAfter() { model.Follow(); }
    } follow{*this};
    // SetIndexOf stores -1 when it finds no item for a key. An equal item may have come back
    // since, so the search starts from the front.
    if (remembered < 0) {
      RemoveFirst(value);
      return;
    }
    const auto at = [&](std::int32_t i) { return items[static_cast<std::size_t>(i)] == value; };
    if (remembered < Size() && at(remembered))
      return RemoveAt(remembered);
    // With a remembered position of 4 in a longer list the order is 3, 0, 2, 1; if equal items
    // stand at 1 and 2, the one at 2 goes. The upper end is cut to the size because removals may
    // have left the remembered position past the end.
    for (std::int32_t low = 0, high = std::min(remembered, Size()); low < high; ++low) {
      if (at(--high))
        return RemoveAt(high);
      // Once the two ends meet, the item at low has just been tested as high.
      if (low < high && at(low))
        return RemoveAt(low);
    }
    // The remembered position itself was tested above. If nothing is found here either, the key is
    // gone but no item is removed and nothing is notified.
    for (std::int32_t i = remembered + 1; i < Size(); ++i) {
      if (items[static_cast<std::size_t>(i)] == value)
        return RemoveAt(i);
    }
  }
  // The item at `index`, with its key when IndexOf of the item gives `index`.
  void SetRemoveAt(std::int32_t index) {
    const int value = items[static_cast<std::size_t>(index)];
    // With equal items in the list, removing one that IndexOf does not point to must leave the key
    // for the other. The lookup may also correct the remembered position on the way.
    if (keys.contains(value) && SetIndexOf(value) == index)
      keys.erase(value);
    RemoveAt(index);
    Follow();
  }
  // Trusts the remembered position while an equal item stands there, even if another stands
  // earlier. Otherwise it searches from the front and stores the result: with 5 remembered at 3, a
  // contract removal at index 0 moves it to 2, and the next call finds and stores 2. A stored -1
  // fails the range test, so a missing item is searched for again each time.
  std::int32_t SetIndexOf(int value) {
    const auto entry = keys.find(value);
    if (entry == keys.end())
      return -1;
    if (entry->second >= 0 && entry->second < Size() &&
        items[static_cast<std::size_t>(entry->second)] == value) {
      return entry->second;
    }
    return entry->second = Find(value);
  }
};

class Driver {
 public:
  explicit Driver(unsigned seed) : _random(seed) {}

  // Null and each of 0 to 7 come up equally often, one time in nine. So few values make repeated
  // additions and successful removals frequent.
  int Value() { return Pick(0, 8) == 0 ? kNull : Pick(0, 7); }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }
  // May be empty and may repeat a value, so batches with nothing to do and batches with duplicates
  // are both tried.
  std::vector<int> Values() {
    std::vector<int> values(static_cast<std::size_t>(Pick(0, 4)));
    for (auto& value : values)
      value = Value();
    return values;
  }
  static std::vector<ObjectRef> MakeItems(const std::vector<int>& values) {
    std::vector<ObjectRef> items;
    for (int value : values)
      items.push_back(MakeItem(value));
    return items;
  }

  // One change through the list contract or the collection base, common to both collections.
  // Gives false when `choice` names none.
  bool ContractStep(int choice, BindingCollectionBase& collection, Reference& model,
                    std::string& step) {
    // Calls through this reference reach the contract's versions of the operations, whose rules
    // differ from those of the collections' own: a set's Add here accepts duplicates, for
    // instance.
    IList& list = collection;
    // Taken before the change, so it is also the index an appended item must be given.
    const std::int32_t size = model.Size();
    switch (choice) {
      case 0: {
        const int value = Value();
        step = "IList::Add " + Show(value);
        model.Diverge();
        EXPECT_EQ(list.Add(MakeItem(value)), size);
        model.Insert(size, value);
        return true;
      }
      case 1: {
        // Draws one index too low and one too high as well; size itself is valid, since inserting
        // there appends.
        const int index = Pick(-1, size + 1);
        const int value = Value();
        step = "IList::Insert " + std::to_string(index) + " " + Show(value);
        // A refused index changes neither items nor notifications, and it does not end the
        // exactness of the positions, so Diverge is called only in the other branch.
        if (index < 0 || index > size) {
          EXPECT_THROW(list.Insert(index, MakeItem(value)), platform::ArgumentOutOfRangeException);
        } else {
          model.Diverge();
          list.Insert(index, MakeItem(value));
          model.Insert(index, value);
        }
        return true;
      }
      case 2: {
        // Here size is already out of range, unlike for Insert.
        const int index = Pick(-1, size);
        step = "IList::RemoveAt " + std::to_string(index);
        if (index < 0 || index >= size) {
          EXPECT_THROW(list.RemoveAt(index), platform::ArgumentOutOfRangeException);
        } else {
          model.Diverge();
          list.RemoveAt(index);
          model.RemoveAt(index);
        }
        return true;
      }
      case 3: {
        const int value = Value();
        step = "IList::Remove " + Show(value);
        // Called whether or not the value is held: the attempt alone makes the positions
        // remembered ones.
        model.Diverge();
        list.Remove(MakeItem(value));
        model.RemoveFirst(value);
        return true;
      }
      case 4: {
        // An empty list has no index to set. Giving false makes the caller run one of the
        // collection's own operations instead, so the step is not lost.
        if (size == 0)
          return false;
        const int index = Pick(0, size - 1);
        const int value = Value();
        step = "IList::SetItem " + std::to_string(index) + " " + Show(value);
        model.Diverge();
        list.SetItem(index, MakeItem(value));
        // The keys stay as they are: the replaced item's key remains and the new item gets none.
        model.items[static_cast<std::size_t>(index)] = value;
        model.Notify("ItemChanged " + std::to_string(index));
        return true;
      }
      case 5: {
        const int value = Value();
        step = "IList::IndexOf/Contains " + Show(value);
        // The contract answers by the items, even for a set, whose own Contains goes by its keys.
        // Reading does not diverge the positions.
        EXPECT_EQ(list.IndexOf(MakeItem(value)), model.Find(value));
        EXPECT_EQ(list.Contains(MakeItem(value)), model.Find(value) >= 0);
        return true;
      }
      case 6:
        // Three times in four the clear is declined, so that lists have time to grow between
        // clears.
        if (Pick(0, 3) != 0)
          return false;
        step = "Clear";
        collection.Clear();
        model.Clear();
        return true;
      case 7:
        // Limits the nesting to three, so that runs keep returning to level 0, where notifications
        // can be compared.
        if (model.level >= 3)
          return false;
        step = "SuspendChangeNotification";
        collection.SuspendChangeNotification();
        ++model.level;
        return true;
      case 8: {
        const bool notifyNow = Pick(0, 3) != 0;
        step = notifyNow ? "ResumeChangeNotification" : "ResumeChangeNotification(false)";
        // Also called when nothing is suspended, which must have no effect.
        collection.ResumeChangeNotification(notifyNow);
        model.Resume(notifyNow);
        return true;
      }
      default:
        return false;
    }
  }

  // Compares everything that can be read, and the notifications delivered so far.
  static void Check(BindingCollectionBase& collection, Reference& model,
                    ListChangedRecorder& recorder, std::span<const ObjectRef> items) {
    std::vector<std::string> expected;
    for (int value : model.items)
      expected.push_back(Show(value));
    EXPECT_EQ(Texts(items), expected);
    EXPECT_EQ(collection.Count(), model.Size());
    // Taking the recorded notifications here and clearing the model's below makes each step
    // compare only its own. While suspended, both must be empty.
    EXPECT_EQ(recorder.Take(), model.notifications);
    model.notifications.clear();
  }

 private:
  std::mt19937 _random;
};

constexpr int kSeeds = 24;
constexpr int kSteps = 1500;

TEST(ModelTest, BindingListAgreesWithTheReference) {
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    Driver driver(seed);
    BindingList list;
    ListChangedRecorder recorder(list);
    Reference model;
    // Stops at the first failure: once list and model differ, later steps would only repeat the
    // error.
    for (int i = 0; i < kSteps && !::testing::Test::HasFailure(); ++i) {
      std::string step;
      // Choices 0 to 8 name contract steps; 9 to 18 are declined there and run the list's own
      // operations.
      const int choice = driver.Pick(0, 18);
      if (!driver.ContractStep(choice, list, model, step)) {
        const int value = driver.Value();
        // Declined contract choices arrive here as well: 4 becomes RemoveItems, 6 becomes Set and
        // 7 becomes Item.
        switch (choice % 9) {
          case 0:
            step = "Add " + Show(value);
            list.Add(MakeItem(value));
            model.Insert(model.Size(), value);
            break;
          case 1:
            step = "Remove " + Show(value);
            list.Remove(MakeItem(value));
            model.RemoveFirst(value);
            break;
          case 2:
            step = "IndexOf/Contains " + Show(value);
            // The list's own IndexOf refuses null, whereas the contract's IndexOf and both forms
            // of Contains accept it.
            if (value == kNull) {
              EXPECT_THROW(list.IndexOf(nullptr), platform::ArgumentNullException);
            } else {
              EXPECT_EQ(list.IndexOf(MakeItem(value)), model.Find(value));
            }
            EXPECT_EQ(list.Contains(MakeItem(value)), model.Find(value) >= 0);
            break;
          case 3:
          case 4:
          case 5: {
            const auto values = driver.Values();
            const auto items = Driver::MakeItems(values);
            // A batch behaves as if suspended: the raised level drops the notifications of its
            // single changes, and the Resume after it leaves one reset, or none when the driver
            // has suspended the list already.
            ++model.level;
            if (choice % 9 == 3) {
              step = "AddItems";
              list.AddItems(SpanEnumerable(items));
              for (int v : values)
                model.Insert(model.Size(), v);
            } else if (choice % 9 == 4) {
              step = "RemoveItems";
              list.RemoveItems(SpanEnumerable(items));
              for (int v : values)
                model.RemoveFirst(v);
            } else {
              step = "SetItems";
              list.SetItems(SpanEnumerable(items));
              model.Clear();
              for (int v : values)
                model.Insert(model.Size(), v);
            }
            model.Resume(true);
            break;
          }
          case 6:
            step = "Set " + Show(value);
            list.Set(MakeItem(value));
            ++model.level;
            model.Clear();
            // Setting null leaves the list empty, but the reset is still expected.
            if (value != kNull)
              model.Insert(0, value);
            model.Resume(true);
            break;
          default: {
            const int index = driver.Pick(-1, model.Size());
            step = "Item " + std::to_string(index);
            if (index < 0 || index >= model.Size()) {
              EXPECT_THROW(list.Item(index), platform::ArgumentOutOfRangeException);
            } else {
              EXPECT_EQ(Text(list.Item(index)), Show(model.items[static_cast<std::size_t>(index)]));
            }
          }
        }
      }
      const std::string context =
          "seed " + std::to_string(seed) + ", step " + std::to_string(i) + ": " + step;
      // Failures so far come from the operation itself, which ran before the trace below existed,
      // so the seed and step are reported separately. Failures in Check get them from the trace.
      if (::testing::Test::HasFailure())
        ADD_FAILURE() << "the answer above was wrong at " << context;
      SCOPED_TRACE(context);
      Driver::Check(list, model, recorder, list.GetItems());
    }
  }
}

// Sets of the class itself and of derived classes, which reach their keys through GetKey.
class DerivedSet : public OrderedSet {};
// Its override gives the same keys as the base, so its answers must match the same model.
class RekeyedSet : public OrderedSet {
 protected:
  ObjectRef GetKey(const ObjectRef& item) const override { return OrderedSet::GetKey(item); }
};

template <class Set>
class OrderedSetModelTest : public ::testing::Test {};
using SetKinds = ::testing::Types<OrderedSet, DerivedSet, RekeyedSet>;
TYPED_TEST_SUITE(OrderedSetModelTest, SetKinds);

TYPED_TEST(OrderedSetModelTest, AgreesWithTheReference) {
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    // The offset gives the sets seeds that the list test does not use.
    Driver driver(seed + 1000);
    TypeParam set;
    ListChangedRecorder recorder(set);
    Reference model;
    // Only the class itself keeps exact positions; for the two derived classes they are remembered
    // from the start. A new set counts as just cleared.
    model.exactAfterClear = model.exact = std::is_same_v<TypeParam, OrderedSet>;
    for (int i = 0; i < kSteps && !::testing::Test::HasFailure(); ++i) {
      std::string step;
      // The set's own operations more often than the contract's, so that it is diverged now
      // and then but brought back together by its clears and batches.
      const int choice = driver.Pick(0, 26);
      // Choices 9 to 12 are declined by the contract step and larger ones skip it, so 9 to 26 run
      // the set's own operations, two choices for each remainder below.
      if (choice > 12 || !driver.ContractStep(choice, set, model, step)) {
        const int value = driver.Value();
        switch (choice % 9) {
          case 0:
          case 1:
            step = "Add " + Show(value);
            set.Add(MakeItem(value));
            model.SetAdd(value);
            break;
          case 2:
            step = "Remove " + Show(value);
            set.Remove(MakeItem(value));
            model.SetRemove(value);
            break;
          case 3:
          case 4:
            step = "IndexOf/Contains " + Show(value);
            // The model's lookup may store a new position, which later removals start from, so it
            // must be called exactly when the set's is.
            EXPECT_EQ(set.IndexOf(MakeItem(value)), model.SetIndexOf(value));
            EXPECT_EQ(set.Contains(MakeItem(value)), model.keys.contains(value));
            break;
          case 5:
          case 6: {
            const auto values = driver.Values();
            const auto items = Driver::MakeItems(values);
            ++model.level;
            switch (driver.Pick(0, 2)) {
              case 0:
                step = "AddItems";
                set.AddItems(SpanEnumerable(items));
                for (int v : values)
                  model.SetAdd(v);
                break;
              case 1:
                step = "RemoveItems";
                set.RemoveItems(SpanEnumerable(items));
                // A value repeated in the batch has lost its key by the second time, which then
                // does nothing.
                for (int v : values)
                  model.SetRemove(v);
                break;
              default:
                step = "SetItems";
                set.SetItems(SpanEnumerable(items));
                model.Clear();
                for (int v : values)
                  model.SetAdd(v);
            }
            model.Resume(true);
            break;
          }
          case 7: {
            const int index = driver.Pick(-1, model.Size());
            step = "RemoveAt " + std::to_string(index);
            if (index < 0 || index >= model.Size()) {
              EXPECT_THROW(set.RemoveAt(index), platform::ArgumentOutOfRangeException);
            } else {
              set.RemoveAt(index);
              model.SetRemoveAt(index);
            }
            break;
          }
          default:
            step = "Set " + Show(value);
            set.Set(MakeItem(value));
            ++model.level;
            model.Clear();
            // Unlike the list, the set takes null as an item, so Set with null leaves one item
            // rather than none.
            model.SetAdd(value);
            model.Resume(true);
        }
      }
      const std::string context =
          "seed " + std::to_string(seed) + ", step " + std::to_string(i) + ": " + step;
      if (::testing::Test::HasFailure())
        ADD_FAILURE() << "the answer above was wrong at " << context;
      SCOPED_TRACE(context);
      Driver::Check(set, model, recorder, set.GetItems());
    }
  }
}

}  // namespace
}  // namespace brackenmoor::common::testing
