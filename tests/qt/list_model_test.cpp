// ListModel over BindingList and OrderedSet: the exact row signals of each kind of change, the
// answers inside a change, healing after unannounced changes, editing, removal, lifetimes and
// notifications from another thread, all under Qt's model tester in fatal mode.
#include "brackenmoor/qt/list_model.h"

#include <QListView>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/binding_list_of.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/common/ordered_set_of.h"
#include "brackenmoor/platform/collections/collection_base.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "support/collection_recorders.h"
#include "support/qt_recorders.h"

namespace brackenmoor::qt::testing {
namespace {

using common::BindingList;
using common::OrderedSet;
using common::testing::Items;
using common::testing::LoggedSequence;
using common::testing::TestError;
using platform::Box;
using platform::IList;
using platform::ObjectRef;
using platform::SpanEnumerable;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Log = std::vector<std::string>;

// A list, its model, the tester and a log of the model's signals.
template <class List>
struct Bound {
  explicit Bound(std::vector<ObjectRef> items = Items({u"a", u"b", u"c"}))
      : list(std::make_shared<List>()) {
    list->AddItems(SpanEnumerable(items));
    model = std::make_unique<ListModel>(list);
    tester = Tester(*model);
    log = std::make_unique<RowSignalLog>(*model);
  }
  IList& contract() { return *list; }
  void ExpectInStep() {
    model->rowCount();  // as a view would, on its next paint
    RunPendingEvents();
    EXPECT_EQ(Shown(*model), Held(*list));
  }

  std::shared_ptr<List> list;
  std::unique_ptr<ListModel> model;
  std::unique_ptr<QAbstractItemModelTester> tester;
  std::unique_ptr<RowSignalLog> log;
};

// One change and the signals it must bring, on a list of a, b, c.
struct SignalCase {
  const char* name;
  std::function<void(common::BindingCollectionBase& own, IList& contract)> change;
  Log expected;
  std::vector<std::string> after;
};

template <class List>
void RunSignalCases(const std::vector<SignalCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bound<List> bound;
    c.change(*bound.list, bound.contract());
    bound.model->rowCount();  // as a view would, on its next paint
    RunPendingEvents();
    EXPECT_EQ(bound.log->Take(), c.expected);
    EXPECT_EQ(Shown(*bound.model), c.after);
    EXPECT_EQ(Held(*bound.list), c.after);
  }
}

// Changes through the list contract, which both collections notify alike.
const std::vector<SignalCase> kContractCases = {
    {"append",
     [](auto&, IList& l) { l.Add(Box(u"d")); },
     {"aboutToInsert 3 3", "inserted 3 3"},
     {"a", "b", "c", "d"}},
    {"insert in the middle",
     [](auto&, IList& l) { l.Insert(1, Box(u"x")); },
     {"aboutToInsert 1 1", "inserted 1 1"},
     {"a", "x", "b", "c"}},
    {"insert at the front",
     [](auto&, IList& l) { l.Insert(0, nullptr); },
     {"aboutToInsert 0 0", "inserted 0 0"},
     {"", "a", "b", "c"}},
    {"remove at",
     [](auto&, IList& l) { l.RemoveAt(1); },
     {"aboutToRemove 1 1", "removed 1 1"},
     {"a", "c"}},
    {"remove the last",
     [](auto&, IList& l) { l.RemoveAt(2); },
     {"aboutToRemove 2 2", "removed 2 2"},
     {"a", "b"}},
    {"replace",
     [](auto&, IList& l) { l.SetItem(2, Box(42)); },
     {"changed 2,0 2,0"},
     {"a", "b", "42"}},
    {"clear", [](auto&, IList& l) { l.Clear(); }, {"aboutToReset", "reset"}, {}},
    {"remove an item the list does not hold",
     [](auto&, IList& l) { l.Remove(Box(u"z")); },
     {},
     {"a", "b", "c"}},
    {"a failed insertion changes nothing",
     [](auto&, IList& l) {
       EXPECT_THROW(l.Insert(9, Box(u"x")), platform::ArgumentOutOfRangeException);
     },
     {},
     {"a", "b", "c"}},
    {"nested suspensions end in one reset",
     [](common::BindingCollectionBase& own, IList& l) {
       own.SuspendChangeNotification();
       own.SuspendChangeNotification();
       l.Add(Box(u"d"));
       own.ResumeChangeNotification();
       l.RemoveAt(0);
       own.ResumeChangeNotification();
     },
     {"aboutToReset", "reset"},
     {"b", "c", "d"}},
    {"a resume without notification is healed by one reset",
     [](common::BindingCollectionBase& own, IList& l) {
       own.SuspendChangeNotification();
       l.RemoveAt(0);
       l.RemoveAt(0);
       own.ResumeChangeNotification(false);
     },
     {"aboutToReset", "reset"},
     {"c"}},
    {"a change after an unannounced one resets instead",
     [](common::BindingCollectionBase& own, IList& l) {
       own.SuspendChangeNotification();
       l.RemoveAt(0);
       own.ResumeChangeNotification(false);
       l.Add(Box(u"d"));  // ItemAdded 2 with the model still at 3 rows
     },
     {"aboutToReset", "reset"},
     {"b", "c", "d"}},
};

TEST(ListModelSignals, ChangesThroughTheListContract) {
  RunSignalCases<BindingList>(kContractCases);
  RunSignalCases<OrderedSet>(kContractCases);
}

TEST(ListModelSignals, BindingListOperations) {
  RunSignalCases<BindingList>({
      {"add",
       [](auto& own, IList&) { static_cast<BindingList&>(own).Add(Box(u"a")); },
       {"aboutToInsert 3 3", "inserted 3 3"},
       {"a", "b", "c", "a"}},
      {"remove",
       [](auto& own, IList&) { static_cast<BindingList&>(own).Remove(Box(u"b")); },
       {"aboutToRemove 1 1", "removed 1 1"},
       {"a", "c"}},
      {"set items",
       [](auto& own, IList&) {
         static_cast<BindingList&>(own).SetItems(SpanEnumerable(Items({u"x", u"y"})));
       },
       {"aboutToReset", "reset"},
       {"x", "y"}},
      {"add items",
       [](auto& own, IList&) {
         static_cast<BindingList&>(own).AddItems(SpanEnumerable(Items({u"x", u"y"})));
       },
       {"aboutToReset", "reset"},
       {"a", "b", "c", "x", "y"}},
      {"a batch failing half-way",
       [](auto& own, IList&) {
         Log walk;
         EXPECT_THROW(static_cast<BindingList&>(own).SetItems(
                          LoggedSequence(Items({u"x", u"y", u"z"}), walk, 2)),
                      TestError);
       },
       {"aboutToReset", "reset"},
       {"x", "y"}},
  });
}

TEST(ListModelSignals, OrderedSetOperations) {
  RunSignalCases<OrderedSet>({
      {"add",
       [](auto& own, IList&) { static_cast<OrderedSet&>(own).Add(Box(u"d")); },
       {"aboutToInsert 3 3", "inserted 3 3"},
       {"a", "b", "c", "d"}},
      {"add a duplicate",
       [](auto& own, IList&) { static_cast<OrderedSet&>(own).Add(Box(u"a")); },
       {},
       {"a", "b", "c"}},
      {"remove",
       [](auto& own, IList&) { static_cast<OrderedSet&>(own).Remove(Box(u"a")); },
       {"aboutToRemove 0 0", "removed 0 0"},
       {"b", "c"}},
      {"set items with duplicates",
       [](auto& own, IList&) {
         static_cast<OrderedSet&>(own).SetItems(SpanEnumerable(Items({u"x", u"x", u"y"})));
       },
       {"aboutToReset", "reset"},
       {"x", "y"}},
      {"remove items",
       [](auto& own, IList&) {
         static_cast<OrderedSet&>(own).RemoveItems(SpanEnumerable(Items({u"c", u"a"})));
       },
       {"aboutToReset", "reset"},
       {"b"}},
      {"a duplicate through the contract bypasses the key index",
       [](auto& own, IList& l) {
         l.Add(Box(u"a"));
         static_cast<OrderedSet&>(own).Remove(Box(u"a"));  // the first, as the index knows it
       },
       {"aboutToInsert 3 3", "inserted 3 3", "aboutToRemove 0 0", "removed 0 0"},
       {"b", "c", "a"}},
      {"a batch failing half-way",
       [](auto& own, IList&) {
         Log walk;
         EXPECT_THROW(static_cast<OrderedSet&>(own).AddItems(
                          LoggedSequence(Items({u"x", u"y", u"z"}), walk, 1)),
                      TestError);
       },
       {"aboutToReset", "reset"},
       {"a", "b", "c", "x"}},
  });
}

// The typed collections are the untyped ones: the model takes them unchanged, and their typed
// members bring the signals of the untyped members they call.
TEST(ListModelSignals, TypedCollections) {
  RunSignalCases<common::BindingListOf<platform::Object>>(kContractCases);
  RunSignalCases<common::OrderedSetOf<platform::Object>>(kContractCases);
  using Texts = common::OrderedSetOf<std::u16string>;
  RunSignalCases<Texts>({
      {"add",
       [](auto& own, IList&) { static_cast<Texts&>(own).Add(u"d"); },
       {"aboutToInsert 3 3", "inserted 3 3"},
       {"a", "b", "c", "d"}},
      {"add a duplicate",
       [](auto& own, IList&) { static_cast<Texts&>(own).Add(u"a"); },
       {},
       {"a", "b", "c"}},
      {"remove",
       [](auto& own, IList&) { static_cast<Texts&>(own).Remove(u"b"); },
       {"aboutToRemove 1 1", "removed 1 1"},
       {"a", "c"}},
      {"add items",
       [](auto& own, IList&) {
         static_cast<Texts&>(own).AddItems({u"x", u"a", u"x"});
       },
       {"aboutToReset", "reset"},
       {"a", "b", "c", "x"}},
      {"an item of another type through the contract",
       [](auto&, IList& l) { EXPECT_THROW(l.Insert(0, Box(1)), platform::ArgumentException); },
       {},
       {"a", "b", "c"}},
  });
}

// Qt's own recorder on the signals one by one: a batch of many items is one reset and not a
// row signal per item; single changes carry their exact arguments.
TEST(ListModelSignals, QSignalSpyOnEachSignal) {
  Bound<OrderedSet> bound(std::vector<ObjectRef>{});
  QSignalSpy aboutToInsert(bound.model.get(), &QAbstractItemModel::rowsAboutToBeInserted);
  QSignalSpy inserted(bound.model.get(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(bound.model.get(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(bound.model.get(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(bound.model.get(), &QAbstractItemModel::modelReset);

  std::vector<ObjectRef> many;
  for (int i = 0; i < 10'000; ++i)
    many.push_back(Box(i));
  bound.list->SetItems(SpanEnumerable(many));
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(bound.model->rowCount(), 10'000);

  bound.list->Add(Box(u"last"));
  static_cast<IList&>(*bound.list).RemoveAt(5);
  static_cast<IList&>(*bound.list).SetItem(7, Box(u"seven"));
  ASSERT_EQ(aboutToInsert.count(), 1);
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted[0], (QList<QVariant>{QVariant::fromValue(QModelIndex()), 10'000, 10'000}));
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed[0], (QList<QVariant>{QVariant::fromValue(QModelIndex()), 5, 5}));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), bound.model->index(7));
  EXPECT_EQ(changed[0][1].value<QModelIndex>(), bound.model->index(7));
  EXPECT_EQ(reset.count(), 1);
}

// Inside a change the model answers as before it: Qt reads the neighbours of the rows in
// aboutTo… and compares them afterwards.
TEST(ListModelSignals, InsideAChangeTheModelAnswersAsBeforeIt) {
  Bound<BindingList> bound;
  Log seen;
  bound.log->during = [&](const std::string& entry) {
    std::string rows;
    for (const auto& text : Shown(*bound.model))
      rows += text + ";";
    seen.push_back(entry + ": " + std::to_string(bound.model->rowCount()) + " " + rows);
  };
  bound.contract().Insert(1, Box(u"x"));
  bound.contract().RemoveAt(2);
  EXPECT_THAT(seen, ElementsAre("aboutToInsert 1 1: 3 a;b;c;", "inserted 1 1: 4 a;x;b;c;",
                                "aboutToRemove 2 2: 4 a;x;<none>;c;", "removed 2 2: 3 a;x;c;"));
}

TEST(ListModelHealing, ReadsAfterAnUnannouncedRemovalAnswerNothingForRowsThatAreGone) {
  Bound<BindingList> bound;
  bound.list->SuspendChangeNotification();
  bound.list->Clear();
  bound.list->Add(Box(u"z"));
  bound.list->ResumeChangeNotification(false);
  // Until the queued reset runs, the model keeps the rows it announced, without their items.
  EXPECT_EQ(bound.model->rowCount(), 3);
  EXPECT_THAT(Shown(*bound.model), ElementsAre("z", "<none>", "<none>"));
  EXPECT_THAT(bound.log->Take(), IsEmpty());
  RunPendingEvents();
  EXPECT_THAT(bound.log->Take(), ElementsAre("aboutToReset", "reset"));
  EXPECT_THAT(Shown(*bound.model), ElementsAre("z"));
  RunPendingEvents();
  EXPECT_THAT(bound.log->Take(), IsEmpty());  // one reset, not one per read
}

// A subscriber after the model that raises an error makes the list undo its change without a
// notification: the model, which announced the change, finds out and heals.
TEST(ListModelHealing, AChangeUndoneByALaterSubscriberIsHealed) {
  Bound<BindingList> bound;
  common::testing::ListChangedRecorder failing(*bound.list);
  failing.during = [](const auto&) { throw TestError("refused"); };
  EXPECT_THROW(bound.list->Add(Box(u"d")), TestError);
  EXPECT_THAT(bound.log->Take(), ElementsAre("aboutToInsert 3 3", "inserted 3 3"));
  bound.ExpectInStep();
  EXPECT_THAT(bound.log->Take(), ElementsAre("aboutToReset", "reset"));
  EXPECT_THAT(Shown(*bound.model), ElementsAre("a", "b", "c"));
}

// A slot of an aboutTo… signal that changes the list: Qt allows no change there, so the model
// finishes the change in flight and resets.
TEST(ListModelHealing, AChangeMadeInsideAnAboutToSignalEndsInAReset) {
  Bound<OrderedSet> bound;
  bool once = true;
  bound.log->during = [&](const std::string& entry) {
    if (entry == "aboutToInsert 3 3" && std::exchange(once, false))
      bound.list->Add(Box(u"e"));
  };
  bound.list->Add(Box(u"d"));
  EXPECT_THAT(bound.log->Take(),
              ElementsAre("aboutToInsert 3 3", "inserted 3 3", "aboutToReset", "reset"));
  bound.ExpectInStep();
  EXPECT_THAT(Shown(*bound.model), ElementsAre("a", "b", "c", "d", "e"));
}

TEST(ListModelHealing, AChangeMadeInsideADoneSignalIsAnnouncedInTurn) {
  Bound<BindingList> bound;
  bound.log->during = [&](const std::string& entry) {
    if (entry == "removed 0 0")
      bound.list->Add(Box(u"d"));
  };
  bound.contract().RemoveAt(0);
  EXPECT_THAT(bound.log->Take(),
              ElementsAre("aboutToRemove 0 0", "removed 0 0", "aboutToInsert 2 2", "inserted 2 2"));
  bound.ExpectInStep();
}

TEST(ListModelData, DisplayAndEditRoles) {
  Bound<BindingList> bound({Box(u"text"), Box(7), Box(true), Box(2.5), nullptr,
                            Box(std::int64_t{1} << 40), Box(char16_t{u'q'})});
  const auto edit = [&](int row) {
    return bound.model->data(bound.model->index(row), Qt::EditRole);
  };
  EXPECT_THAT(Shown(*bound.model),
              ElementsAre("text", "7", "True", "2.5", "", "1099511627776", "q"));
  EXPECT_EQ(edit(0), QVariant(QString("text")));
  EXPECT_EQ(edit(1), QVariant(7));
  EXPECT_EQ(edit(2), QVariant(true));
  EXPECT_EQ(edit(3), QVariant(2.5));
  EXPECT_FALSE(edit(4).isValid());
  EXPECT_EQ(edit(5), QVariant(qlonglong{1} << 40));
  EXPECT_EQ(edit(6), QVariant(QChar(u'q')));
  EXPECT_FALSE(bound.model->data(bound.model->index(0), Qt::ToolTipRole).isValid());

  // Another object travels as itself and comes back as itself.
  struct Note final : platform::Object {
    std::u16string ToString() const override { return u"note"; }
  };
  const ObjectRef note = std::make_shared<Note>();
  EXPECT_TRUE(bound.model->setData(bound.model->index(4), QVariant::fromValue(note)));
  EXPECT_EQ(edit(4).value<ObjectRef>(), note);
  EXPECT_EQ(bound.list->Item(4), note);
  EXPECT_THAT(bound.log->Take(), ElementsAre("changed 4,0 4,0"));
}

// What a row shows is its item's ToString(), code unit for code unit: the extremes of every
// number type, doubles in the general form, a text that starts with what looks like a byte order
// mark, a lone surrogate.
TEST(ListModelData, TheDisplayRoleIsTheItemsToString) {
  const std::vector<ObjectRef> items = {Box(std::numeric_limits<std::int8_t>::min()),
                                        Box(std::numeric_limits<std::uint8_t>::max()),
                                        Box(std::numeric_limits<std::int16_t>::min()),
                                        Box(std::numeric_limits<std::uint16_t>::max()),
                                        Box(std::numeric_limits<std::int32_t>::min()),
                                        Box(std::numeric_limits<std::uint32_t>::max()),
                                        Box(std::numeric_limits<std::int64_t>::min()),
                                        Box(std::numeric_limits<std::uint64_t>::max()),
                                        Box(0),
                                        Box(1.5e20),
                                        Box(-0.1),
                                        Box(false),
                                        Box(u"\uFEFFmarked"),
                                        Box(u"\uFFFEswapped"),
                                        Box(std::u16string(u"\xD800 alone")),
                                        Box(u"")};
  Bound<BindingList> bound(items);
  for (int row = 0; row < bound.model->rowCount(); ++row) {
    SCOPED_TRACE(row);
    const std::u16string expected = items[static_cast<std::size_t>(row)]->ToString();
    EXPECT_EQ(bound.model->data(bound.model->index(row)).toString().toStdU16String(), expected);
  }
}

// An item whose ToString fails shows no data, with a warning.
TEST(ListModelData, AFailingToStringShowsNoData) {
  struct Broken final : platform::Object {
    std::u16string ToString() const override { throw TestError("no text"); }
  };
  Bound<BindingList> bound({std::make_shared<Broken>()});
  WarningCatcher warnings;
  EXPECT_FALSE(bound.model->data(bound.model->index(0)).isValid());
  EXPECT_THAT(warnings.Warnings(), ElementsAre(::testing::HasSubstr("no text")));
}

// A list that refuses items it does not like, and one item it will not give up.
class Picky final : public BindingList {
 protected:
  void OnValidate(const ObjectRef& value) override {
    if (value && value->ToString() == u"bad")
      throw platform::ArgumentException(u"No bad items.", u"value");
  }
  void OnRemove(std::int32_t, const ObjectRef& value) override {
    if (value && value->ToString() == u"keep")
      throw TestError("kept");
  }
};

TEST(ListModelEditing, SetDataWritesThroughTheIndexerOrChangesNothing) {
  Bound<Picky> bound;
  WarningCatcher warnings;
  const QModelIndex first = bound.model->index(0);
  EXPECT_TRUE(bound.model->setData(first, QString("x")));
  EXPECT_THAT(bound.log->Take(), ElementsAre("changed 0,0 0,0"));
  EXPECT_TRUE(bound.model->setData(bound.model->index(1), 12));
  EXPECT_EQ(platform::Unbox<int>(bound.list->Item(1)), 12);
  bound.log->Take();

  struct Refusal {
    const char* name;
    QModelIndex index;
    QVariant value;
    int role;
  };
  const Refusal refusals[] = {
      {"the list refuses the item", first, QString("bad"), Qt::EditRole},
      {"a value that is no item", first, QVariant::fromValue(QPoint(1, 2)), Qt::EditRole},
      {"another role", first, QString("y"), Qt::DisplayRole},
      {"an index of another model", QModelIndex(), QString("y"), Qt::EditRole},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_FALSE(bound.model->setData(refusal.index, refusal.value, refusal.role));
    EXPECT_THAT(bound.log->Take(), IsEmpty());
    EXPECT_THAT(Shown(*bound.model), ElementsAre("x", "12", "c"));
  }
  EXPECT_EQ(bound.model->flags(first), Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                                           Qt::ItemNeverHasChildren | Qt::ItemIsEditable);
}

TEST(ListModelEditing, RemoveRowsRemovesThroughTheListFromTheLast) {
  Bound<Picky> bound(Items({u"a", u"keep", u"b", u"c", u"d"}));
  WarningCatcher warnings;
  EXPECT_TRUE(bound.model->removeRows(2, 2));
  EXPECT_THAT(bound.log->Take(),
              ElementsAre("aboutToRemove 3 3", "removed 3 3", "aboutToRemove 2 2", "removed 2 2"));
  EXPECT_THAT(Held(*bound.list), ElementsAre("a", "keep", "d"));

  // The removal of "keep" fails: the removal after it stays, the model stays in step.
  EXPECT_FALSE(bound.model->removeRows(1, 2));
  EXPECT_THAT(bound.log->Take(), ElementsAre("aboutToRemove 2 2", "removed 2 2"));
  EXPECT_THAT(Shown(*bound.model), ElementsAre("a", "keep"));
  EXPECT_THAT(warnings.Warnings(), ElementsAre(::testing::HasSubstr("kept")));

  EXPECT_FALSE(bound.model->removeRows(1, 2));   // beyond the end
  EXPECT_FALSE(bound.model->removeRows(-1, 1));  // before the start
  EXPECT_FALSE(bound.model->removeRows(0, 0));   // nothing
  EXPECT_THAT(bound.log->Take(), IsEmpty());
  bound.ExpectInStep();
}

// Edits and removals while the list's notification is suspended: the model announces what the
// list does not.
TEST(ListModelEditing, EditsAndRemovalsWhileTheListIsSuspended) {
  Bound<BindingList> bound;
  bound.list->SuspendChangeNotification();
  EXPECT_TRUE(bound.model->setData(bound.model->index(1), QString("x")));
  EXPECT_THAT(bound.log->Take(), ElementsAre("changed 1,0 1,0"));
  EXPECT_TRUE(bound.model->removeRows(0, 2));
  EXPECT_THAT(bound.log->Take(), ElementsAre("aboutToReset", "reset"));
  EXPECT_THAT(Shown(*bound.model), ElementsAre("c"));
  bound.list->ResumeChangeNotification();
  EXPECT_THAT(bound.log->Take(), ElementsAre("aboutToReset", "reset"));
}

// A bindable list that refuses editing and removal and raises no notifications: the model
// neither subscribes nor offers editing, and follows the list through its reads alone.
class QuietList final : public platform::CollectionBase, public virtual platform::IBindingList {
 public:
  using CollectionBase::List;

 private:
  bool BindingListAllowNew() const override { return false; }
  void BindingListApplySort(const platform::PropertyDescriptor*,
                            platform::ListSortDirection) override {}
  const platform::PropertyDescriptor* BindingListSortProperty() const override { return nullptr; }
  std::int32_t BindingListFind(const platform::PropertyDescriptor*,
                               const ObjectRef&) const override {
    return -1;
  }
  bool BindingListSupportsSorting() const override { return false; }
  bool BindingListIsSorted() const override { return false; }
  bool BindingListAllowRemove() const override { return false; }
  bool BindingListSupportsSearching() const override { return false; }
  platform::ListSortDirection BindingListSortDirection() const override { return {}; }
  bool BindingListSupportsChangeNotification() const override { return false; }
  void BindingListRemoveSort() override {}
  ObjectRef BindingListAddNew() override { return nullptr; }
  bool BindingListAllowEdit() const override { return false; }
  void BindingListAddIndex(const platform::PropertyDescriptor*) override {}
  void BindingListRemoveIndex(const platform::PropertyDescriptor*) override {}
  platform::ListChangedSubscription BindingListSubscribeListChanged(
      platform::ListChangedEventHandler) override {
    throw platform::NotSupportedException();
  }
  void BindingListUnsubscribeListChanged(platform::ListChangedSubscription) override {}
};

TEST(ListModelEditing, AListThatAllowsNoEditingNorRemovalNorNotifies) {
  auto list = std::make_shared<QuietList>();
  list->List().Add(Box(u"a"));
  ListModel model(list);
  const auto tester = Tester(model);
  RowSignalLog log(model);
  EXPECT_EQ(model.flags(model.index(0)),
            Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
  EXPECT_FALSE(model.setData(model.index(0), QString("x")));
  EXPECT_FALSE(model.removeRows(0, 1));
  EXPECT_THAT(Held(*list), ElementsAre("a"));

  list->List().Add(Box(u"b"));
  list->List().Insert(0, Box(u"c"));
  EXPECT_EQ(model.rowCount(), 1);  // the read finds the list changed and queues the reset
  RunPendingEvents();
  EXPECT_THAT(log.Take(), ElementsAre("aboutToReset", "reset"));
  EXPECT_THAT(Shown(model), ElementsAre("c", "a", "b"));
}

TEST(ListModelLifetime, TheListOutlivesItsModel) {
  auto list = std::make_shared<BindingList>();
  common::testing::ListChangedRecorder other(*list);
  {
    ListModel model(list);
    list->Add(Box(u"a"));
  }
  list->Add(Box(u"b"));  // the model's subscription is gone with it
  EXPECT_THAT(other.Take(), ElementsAre("ItemAdded 0", "ItemAdded 1"));
}

TEST(ListModelLifetime, TheModelOutlivesTheListsOtherOwners) {
  auto list = std::make_shared<OrderedSet>();
  list->Add(Box(u"a"));
  ListModel model(list);
  const auto tester = Tester(model);
  std::weak_ptr<OrderedSet> watch = list;
  list.reset();
  ASSERT_FALSE(watch.expired());
  model.List()->Add(Box(u"b"));
  EXPECT_THAT(Shown(model), ElementsAre("a", "b"));
}

// A subscriber ahead of the model destroys the model inside a delivery: the delivery still
// calls the model's subscription, which finds the model gone.
TEST(ListModelLifetime, TheModelDestroyedDuringADelivery) {
  auto list = std::make_shared<BindingList>();
  common::testing::ListChangedRecorder first(*list);
  auto model = std::make_unique<ListModel>(list);
  first.during = [&](const auto&) { model.reset(); };
  list->Add(Box(u"a"));
  EXPECT_EQ(model, nullptr);
  list->Add(Box(u"b"));
}

TEST(ListModelLifetime, ANullListIsRefused) {
  EXPECT_THROW(ListModel(nullptr), platform::ArgumentNullException);
}

// The notification of another thread's change: a warning, and a reset on the model's thread;
// the other thread touches nothing of the model.
TEST(ListModelThreads, AChangeOnAnotherThreadIsWarnedOfAndResetOnTheModelsThread) {
  Bound<BindingList> bound;
  WarningCatcher warnings;
  std::thread([&] {
    bound.list->Add(Box(u"d"));
    bound.list->RemoveAt(0);
  }).join();
  EXPECT_THAT(bound.log->Take(), IsEmpty());
  EXPECT_THAT(warnings.Warnings(),
              ElementsAre(::testing::HasSubstr("on a thread other than the model's"),
                          ::testing::HasSubstr("on a thread other than the model's")));
  RunPendingEvents();
  EXPECT_THAT(bound.log->Take(), ElementsAre("aboutToReset", "reset"));
  EXPECT_THAT(Shown(*bound.model), ElementsAre("b", "c", "d"));
}

// An item replaced on another thread leaves the count alone; the reset comes all the same.
TEST(ListModelThreads, AReplacementOnAnotherThreadIsResetToo) {
  Bound<BindingList> bound;
  WarningCatcher warnings;
  std::thread([&] { static_cast<IList&>(*bound.list).SetItem(0, Box(u"z")); }).join();
  RunPendingEvents();
  EXPECT_THAT(bound.log->Take(), ElementsAre("aboutToReset", "reset"));
  EXPECT_THAT(Shown(*bound.model), ElementsAre("z", "b", "c"));
}

// A model moved to another thread takes the changes of its old thread for another thread's, and
// those of its own thread, once moved back, for its own again. (The other thread is a plain one,
// handed the model through the standard library, which ThreadSanitizer sees.)
TEST(ListModelThreads, AModelMovedToAnotherThreadAndBack) {
  auto list = std::make_shared<BindingList>();
  list->Add(Box(u"a"));
  ListModel model(list);
  std::atomic<int> inserted = 0, resets = 0;
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  list->Add(Box(u"b"));  // on the model's thread
  ASSERT_EQ(inserted, 1);

  QThread* const home = QThread::currentThread();
  std::promise<QThread*> there;
  std::promise<void> giveBack;
  std::thread other([&] {
    there.set_value(QThread::currentThread());
    giveBack.get_future().wait();
    model.moveToThread(home);  // from the model's thread, as Qt asks
  });
  model.moveToThread(there.get_future().get());
  WarningCatcher warnings;
  list->Add(Box(u"c"));  // no longer the model's thread: the model is not touched here
  EXPECT_EQ(inserted, 1);
  EXPECT_THAT(warnings.Warnings(),
              ElementsAre(::testing::HasSubstr("on a thread other than the model's")));
  giveBack.set_value();
  other.join();
  RunPendingEvents();  // the reset queued to the other thread came back with the model
  EXPECT_EQ(resets, 1);
  list->Add(Box(u"d"));  // the model's thread again
  EXPECT_EQ(inserted, 2);
  EXPECT_EQ(warnings.Warnings().size(), 1U);
  EXPECT_THAT(Shown(model), ElementsAre("a", "b", "c", "d"));
}

// The model destroyed while a notification of another thread waits: the queued reset goes
// with the model.
TEST(ListModelThreads, TheModelDestroyedBeforeTheQueuedResetRuns) {
  Bound<BindingList> bound;
  WarningCatcher warnings;
  std::thread([&] { bound.list->Add(Box(u"d")); }).join();
  bound.log.reset();
  bound.tester.reset();
  bound.model.reset();
  RunPendingEvents();
  bound.list->Add(Box(u"e"));
}

}  // namespace
}  // namespace brackenmoor::qt::testing
