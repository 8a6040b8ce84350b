// Random sequences of changes on a BindingList and an OrderedSet bound to a ListModel (or a
// TableModel) and a QListView, under Qt's model tester in fatal mode: the collections' own
// operations, batches (some failing half-way), changes through the list contract, nested
// suspensions and resumes with and without notification. Whenever notification is on, the model
// must show the list.
#include <QListView>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/qt/list_model.h"
#include "brackenmoor/qt/table_model.h"
#include "qt/person.h"
#include "support/collection_recorders.h"
#include "support/qt_recorders.h"

namespace brackenmoor::qt::testing {
namespace {

using common::testing::LoggedSequence;
using common::testing::TestError;
using platform::IList;
using platform::ObjectRef;
using platform::SpanEnumerable;

// The items that the changes pick from: null, then 23 values (boxed numbers for a ListModel,
// people for a TableModel, whose first column is the name).
template <class Model>
std::vector<ObjectRef> Pool() {
  // Null sits at index 0, so each draw from the 24 entries yields it about once in 24. The objects
  // are made once per pool and then drawn repeatedly, so one object can turn up several times in a
  // batch or be drawn again while the list still holds it.
  std::vector<ObjectRef> pool{nullptr};
  for (std::int32_t i = 1; i < 24; ++i) {
    if constexpr (std::is_same_v<Model, TableModel>) {
      const std::string name = std::to_string(i);
      pool.push_back(std::make_shared<Person>(std::u16string(name.begin(), name.end()), i));
    } else {
      pool.push_back(platform::Box(i));
    }
  }
  return pool;
}

template <class Model>
std::unique_ptr<Model> MakeModel(std::shared_ptr<platform::IBindingList> list) {
  // The branch must be resolved at compile time, because the two models are built from different
  // constructor arguments. The explicit type gives a TableModel its columns even while the list is
  // empty or holds only nulls.
  if constexpr (std::is_same_v<Model, TableModel>) {
    return std::make_unique<TableModel>(std::move(list), platform::Type::Of<Person>());
  } else {
    return std::make_unique<ListModel>(std::move(list));
  }
}

template <class List, class Model = ListModel>
class RandomChanges {
 public:
  explicit RandomChanges(unsigned seed)
      : _random(seed), _pool(Pool<Model>()), _list(std::make_shared<List>()) {
    _model = MakeModel<Model>(_list);
    _tester = Tester(*_model);
    _view.setModel(_model.get());
    _view.resize(160, 240);
    _view.show();
  }
  // Detaches the view while the model, the tester and the list are all still alive.
  ~RandomChanges() { _view.setModel(nullptr); }

  // Call once per object: the closing loop leaves _level at -1. A failed ASSERT returns from here
  // at once, skipping the remaining steps and the closing resumes.
  void Run(int steps) {
    for (int step = 0; step < steps; ++step) {
      const std::string done = Step();
      SCOPED_TRACE("step " + std::to_string(step) + ": " + done);
      // While a suspension is open the model may lag behind the list, so the two are compared only
      // at level 0.
      if (_level == 0) {
        _model->rowCount();  // as a view would, on its next paint
        RunPendingEvents();
        ASSERT_EQ(Shown(*_model), Held(*_list));
      }
    }
    // Closes the suspensions that the random steps left open, so the last comparison also runs
    // with notification on.
    while (_level-- > 0)
      _list->ResumeChangeNotification();
    _view.grab();
    ASSERT_EQ(Shown(*_model), Held(*_list));
  }

 private:
  // Both bounds are inclusive, so below must be at least 1: Pick(6) gives 0 to 5.
  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(_random); }
  ObjectRef Item() { return _pool[static_cast<std::size_t>(Pick(static_cast<int>(_pool.size())))]; }
  // Gives zero to five items, so empty batches, nulls and repeated items all occur.
  std::vector<ObjectRef> SomeItems() {
    std::vector<ObjectRef> items(static_cast<std::size_t>(Pick(6)));
    for (auto& item : items)
      item = Item();
    return items;
  }
  // With extra at 0 the list must not be empty. Insertion passes 1 to allow the end as well: a
  // list of 3 gives 0 to 3.
  std::int32_t Position(int extra = 0) { return Pick(_list->Count() + extra); }

  // Makes one random change and returns its name for the trace, even when a guard turned the step
  // into nothing. Cases that share a body are drawn twice as often.
  std::string Step() {
    IList& contract = *_list;
    const bool empty = _list->Count() == 0;
    switch (Pick(17)) {
      case 0:
      case 1:
        _list->Add(Item());
        return "Add";
      case 2:
        // The two arguments are drawn in an order that C++ leaves open, so a seed may replay
        // differently under another compiler.
        contract.Insert(Position(1), Item());
        return "IList::Insert";
      case 3:
        contract.Add(Item());  // on the set: beside its key index
        return "IList::Add";
      case 4:
        if (!empty)
          contract.RemoveAt(Position());
        return "IList::RemoveAt";
      case 5:
        _list->Remove(Item());
        return "Remove";
      case 6:
        if (!empty)
          contract.SetItem(Position(), Item());
        return "IList::SetItem";
      case 7:
        // Clears on about one step in 68 (17 times 4), which lets the list grow in between.
        if (Pick(4) == 0)
          contract.Clear();
        return "Clear";
      case 8:
        _list->AddItems(SpanEnumerable(SomeItems()));
        return "AddItems";
      case 9:
        _list->SetItems(SpanEnumerable(SomeItems()));
        return "SetItems";
      case 10:
        _list->RemoveItems(SpanEnumerable(SomeItems()));
        return "RemoveItems";
      case 11: {
        std::vector<std::string> walk;
        const LoggedSequence failing(SomeItems(), walk, Pick(4));
        // Only TestError is expected. Whatever the list holds after the failure is accepted, as
        // Run compares the model with the list and not with a predicted result.
        try {
          if (Pick(2) == 0) {
            _list->SetItems(failing);
          } else {
            _list->AddItems(failing);
          }
        } catch (const TestError&) {
        }
        return "a batch failing half-way";
      }
      case 12:
        if (_level < 3) {
          _list->SuspendChangeNotification();
          ++_level;
        }
        return "Suspend";
      case 13:
      case 14:
        // Without an open suspension nothing is resumed, so resumes never outnumber suspensions. A
        // silent resume from level 1 to 0 is still followed by Run's comparison in the same step.
        if (_level > 0) {
          const bool notify = Pick(2) == 0;
          _list->ResumeChangeNotification(notify);
          --_level;
          return notify ? "Resume" : "Resume without notification";
        }
        return "Resume at level 0";
      case 15:
        _view.grab();  // reads whatever the view shows, also while suspended
        return "paint";
      default:
        // This matters mostly during a suspension, since at level 0 Run handles pending events
        // after every step anyway.
        RunPendingEvents();
        return "events";
    }
  }

  std::mt19937 _random;
  std::vector<ObjectRef> _pool;
  std::shared_ptr<List> _list;
  // Members are destroyed in reverse order, so the tester and the view go before the model they
  // were given.
  std::unique_ptr<Model> _model;
  std::unique_ptr<QAbstractItemModelTester> _tester;
  QListView _view;
  // Suspensions opened and not yet resumed, kept between 0 and 3 by Step.
  int _level = 0;
};

TEST(ListModelRandomChanges, BindingList) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // A fresh list, model and view for each seed. A failure ends only this Run, and the following
    // seeds still execute.
    RandomChanges<common::BindingList>(seed).Run(300);
  }
}

TEST(ListModelRandomChanges, OrderedSet) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomChanges<common::OrderedSet>(seed).Run(300);
  }
}

TEST(TableModelRandomChanges, BindingListOfPeople) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The list view draws column 0 of the table model, its default model column.
    RandomChanges<common::BindingList, TableModel>(seed).Run(300);
  }
}

TEST(TableModelRandomChanges, OrderedSetOfPeople) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomChanges<common::OrderedSet, TableModel>(seed).Run(300);
  }
}

}  // namespace
}  // namespace brackenmoor::qt::testing
