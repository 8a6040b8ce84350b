// Live edits: a change inside an item shows in every model over it at once, whether the item
// announces it, a model writes it through a descriptor, or the collection passes it on; the
// models' watches of the items come and go with the rows.
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list_of.h"
#include "brackenmoor/common/ordered_set_of.h"
#include "brackenmoor/platform/component_model/notify_property_changed.h"
#include "brackenmoor/platform/component_model/type_descriptor.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/event_subscribers.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/qt/list_model.h"
#include "brackenmoor/qt/table_model.h"
#include "qt/person.h"
#include "support/qt_recorders.h"

namespace brackenmoor::qt::testing {
namespace {

using platform::Box;
using platform::Object;
using platform::PropertyChangedEventArgs;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An item whose registered setters announce their changes, with no code of its own.
class Player final : public platform::NotifyPropertyChangedBase {
 public:
  Player(std::u16string name, int score) : _name(std::move(name)), _score(score) {}
  std::u16string Name() const { return _name; }
  void SetName(std::u16string name) { _name = std::move(name); }
  int Score() const { return _score; }
  void SetScore(int score) { _score = score; }
  // A change made from code, announced by the item's own code.
  void Award(int points) { SetProperty(_score, _score + points, u"Score"); }
  std::u16string ToString() const override {
    return _name + u" " + platform::ToString(Box(_score));
  }

 private:
  std::u16string _name;
  int _score;
};

const platform::TypeRegistration kPlayer{
    platform::RegisterType<Player>(u"LiveEditsTest.Player")
        .Base<platform::NotifyPropertyChangedBase>()
        .NotifiesPropertyChanges()
        .Property(u"Name", &Player::Name, &Player::SetName)
        .Property(u"Score", &Player::Score, &Player::SetScore)};

// An announcing item that counts the subscriptions it holds.
class Counted final : public Object, public platform::INotifyPropertyChanged {
 public:
  explicit Counted(int value) : _value(value) {}
  int Value() const { return _value; }
  void SetValue(int value) {
    _value = value;
    _subscribers.Deliver(static_cast<Object&>(*this), PropertyChangedEventArgs(u"Value"));
  }
  static int Live() { return live; }

 private:
  platform::PropertyChangedSubscription NotifyPropertyChangedSubscribe(
      platform::PropertyChangedEventHandler handler) override {
    ++live;
    return platform::PropertyChangedSubscription(_subscribers.Subscribe(std::move(handler)));
  }
  void NotifyPropertyChangedUnsubscribe(platform::PropertyChangedSubscription s) override {
    if (_subscribers.Unsubscribe(s.Id()))
      --live;
  }

  static inline int live = 0;
  int _value;
  platform::EventSubscribers<platform::PropertyChangedEventHandler> _subscribers;
};

const platform::TypeRegistration kCounted{
    platform::RegisterType<Counted>(u"LiveEditsTest.Counted")
        .Base<Object>()
        .Property(u"Value", &Counted::Value, &Counted::SetValue)};

// Two table models, each under the tester and shown in a view of its own, and a list model,
// over one set.
template <class Item>
struct TwoViews {
  explicit TwoViews(std::vector<std::shared_ptr<Item>> items)
      : set(std::make_shared<common::OrderedSetOf<Item>>(items)),
        first(set, platform::Type::Of<Item>()),
        second(set, platform::Type::Of<Item>()),
        list(set),
        testers{Tester(first), Tester(second), Tester(list)},
        firstLog(first),
        secondLog(second),
        listLog(list) {
    firstView.setModel(&first);
    secondView.setModel(&second);
    firstView.show();
    secondView.show();
    Read();
  }
  // What the views read when they paint: every row, which each model watches from then on.
  void Read() {
    Shown(first);
    Shown(second);
    Shown(list);
  }
  std::shared_ptr<common::OrderedSetOf<Item>> set;
  TableModel first;
  TableModel second;
  ListModel list;
  std::unique_ptr<QAbstractItemModelTester> testers[3];
  RowSignalLog firstLog;
  RowSignalLog secondLog;
  RowSignalLog listLog;
  QTableView firstView;
  QTableView secondView;
};

// Announcing and plain items alike: the first through their announcements, the second through
// the descriptors' value-changed listeners.
TEST(LiveEdits, AnEditInOneViewShowsInTheOther) {
  {
    SCOPED_TRACE("announcing items");
    TwoViews<Player> views(
        {std::make_shared<Player>(u"Ada", 3), std::make_shared<Player>(u"Alan", 5)});
    EXPECT_TRUE(views.first.setData(views.first.index(1, 1), 8));
    EXPECT_THAT(views.secondLog.Take(), ElementsAre("changed 1,1 1,1"));
    EXPECT_THAT(views.listLog.Take(), ElementsAre("changed 1,0 1,0"));
    EXPECT_EQ(views.second.data(views.second.index(1, 1)), QVariant(QString("8")));
    EXPECT_EQ(views.list.data(views.list.index(1)), QVariant(QString("Alan 8")));
    EXPECT_TRUE(views.first.setData(views.first.index(1, 1), 8));  // the same value
    EXPECT_THAT(views.secondLog.Take(), IsEmpty());
  }
  {
    SCOPED_TRACE("plain items");
    TwoViews<Person> views(
        {std::make_shared<Person>(u"Ada", 36), std::make_shared<Person>(u"Alan", 41)});
    EXPECT_TRUE(views.first.setData(views.first.index(0, 0), QString("Grace")));
    EXPECT_THAT(views.secondLog.Take(), ElementsAre("changed 0,0 0,0"));
    EXPECT_EQ(views.second.data(views.second.index(0, 0)), QVariant(QString("Grace")));
    // The list's roles show the properties, and its text the name: the write is heard through
    // the descriptor, as by the second table.
    EXPECT_THAT(views.listLog.Take(), ElementsAre("changed 0,0 0,0"));
    EXPECT_EQ(views.list.data(views.list.index(0)), QVariant(QString("Grace")));
  }
}

TEST(LiveEdits, AnItemChangedFromCodeShowsInEveryModelOverIt) {
  const auto ada = std::make_shared<Player>(u"Ada", 3);
  TwoViews<Player> views({std::make_shared<Player>(u"Alan", 5), ada});
  // Another collection holding the same object, with a model of its own.
  auto team = std::make_shared<common::BindingListOf<Player>>();
  team->Add(ada);
  TableModel teamModel(team, platform::Type::Of<Player>());
  const auto tester = Tester(teamModel);
  RowSignalLog teamLog(teamModel);
  Shown(teamModel);

  ada->Award(4);  // its own code
  const auto name = platform::TypeDescriptor::GetProperties(ada)->Find(u"Name");
  name->SetValue(ada, Box(u"Countess"));  // a write through a descriptor, from code
  EXPECT_THAT(views.firstLog.Take(), ElementsAre("changed 1,1 1,1", "changed 1,0 1,0"));
  EXPECT_THAT(views.secondLog.Take(), ElementsAre("changed 1,1 1,1", "changed 1,0 1,0"));
  EXPECT_THAT(teamLog.Take(), ElementsAre("changed 0,1 0,1", "changed 0,0 0,0"));
  EXPECT_EQ(views.second.data(views.second.index(1, 0)), QVariant(QString("Countess")));
  EXPECT_EQ(teamModel.data(teamModel.index(0, 1)), QVariant(QString("7")));

  // A row that moved: the change shows where the item is now.
  static_cast<platform::IList&>(*views.set).RemoveAt(0);
  views.firstLog.Take();
  ada->Award(1);
  EXPECT_THAT(views.firstLog.Take(), ElementsAre("changed 0,1 0,1"));
}

TEST(LiveEdits, ASortingProxyResortsWhenTheSortedValueChanges) {
  const auto ada = std::make_shared<Player>(u"Ada", 3);
  auto set = std::make_shared<common::OrderedSetOf<Player>>();
  set->AddItems({ada, std::make_shared<Player>(u"Alan", 5), std::make_shared<Player>(u"Grace", 7)});
  TableModel model(set, platform::Type::Of<Player>());
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  proxy.setDynamicSortFilter(true);
  proxy.setSortRole(Qt::EditRole);  // by number, not by text
  proxy.sort(1, Qt::AscendingOrder);
  const auto testers = std::make_pair(Tester(model), Tester(proxy));
  EXPECT_THAT(Shown(proxy), ElementsAre("Ada", "Alan", "Grace"));
  ada->Award(10);
  EXPECT_THAT(Shown(proxy), ElementsAre("Alan", "Grace", "Ada"));
  platform::TypeDescriptor::GetProperties(ada)->Find(u"Score")->SetValue(ada, Box(6));
  EXPECT_THAT(Shown(proxy), ElementsAre("Alan", "Ada", "Grace"));
}

TEST(LiveEdits, ACollectionThatPassesItemChangesOnShowsEachChangeOnce) {
  const auto a = std::make_shared<Counted>(1);
  auto list = std::make_shared<common::BindingListOf<Counted>>();
  list->Add(a);
  list->PassItemChanges(true);
  TableModel model(list, platform::Type::Of<Counted>());
  const auto tester = Tester(model);
  RowSignalLog log(model);
  a->SetValue(2);
  EXPECT_THAT(log.Take(), ElementsAre("changed 0,0 0,0"));
}

TEST(LiveEditsThreads, AChangeAnnouncedOnAnotherThreadReachesTheModelOnItsOwn) {
  const auto ada = std::make_shared<Player>(u"Ada", 3);
  auto set = std::make_shared<common::OrderedSetOf<Player>>();
  set->Add(ada);
  auto model = std::make_unique<TableModel>(set, platform::Type::Of<Player>());
  auto tester = Tester(*model);
  auto log = std::make_unique<RowSignalLog>(*model);
  Shown(*model);
  std::thread([&] { ada->Award(1); }).join();
  EXPECT_THAT(log->Take(), IsEmpty());
  RunPendingEvents();
  EXPECT_THAT(log->Take(), ElementsAre("changed 0,1 0,1"));
  // A change queued for a model that goes before it runs finds nothing.
  std::thread([&] { ada->Award(1); }).join();
  log.reset();
  tester.reset();
  model.reset();
  RunPendingEvents();
  ada->Award(1);
}

// Every order of binding, editing, resetting and destroying leaves no subscription behind.
TEST(LiveEdits, TheModelsWatchesComeAndGoWithTheRows) {
  enum class Goes { kModelsFirst, kCollectionFirst, kItemsFirst };
  for (const Goes goes : {Goes::kModelsFirst, Goes::kCollectionFirst, Goes::kItemsFirst}) {
    SCOPED_TRACE(static_cast<int>(goes));
    ASSERT_EQ(Counted::Live(), 0);
    std::vector<std::shared_ptr<Counted>> items{
        std::make_shared<Counted>(1), std::make_shared<Counted>(2), std::make_shared<Counted>(3)};
    auto list = std::make_shared<common::BindingListOf<Counted>>(items);
    auto table = std::make_unique<TableModel>(list, platform::Type::Of<Counted>());
    auto rows = std::make_unique<ListModel>(list);
    const auto read = [&] {  // as views that show every row
      Shown(*table);
      Shown(*rows);
    };
    EXPECT_EQ(Counted::Live(), 0) << "a row is watched from its first read";
    read();
    EXPECT_EQ(Counted::Live(), 6) << "one per row of each model";
    read();
    EXPECT_EQ(Counted::Live(), 6);
    EXPECT_TRUE(table->setData(table->index(0, 0), 5));
    list->RemoveAt(1);
    EXPECT_EQ(Counted::Live(), 4);
    list->SetItems({items[1], items[2], std::make_shared<Counted>(4)});  // a batch replacement
    EXPECT_EQ(Counted::Live(), 0);
    read();
    EXPECT_EQ(Counted::Live(), 6);
    static_cast<platform::IList&>(*list).SetItem(2, items[0]);  // the new item goes again
    EXPECT_EQ(Counted::Live(), 4);
    read();
    EXPECT_EQ(Counted::Live(), 6);
    list->PassItemChanges(true);
    EXPECT_EQ(Counted::Live(), 9);
    switch (goes) {
      case Goes::kModelsFirst:
        table.reset();
        rows.reset();
        EXPECT_EQ(Counted::Live(), 3);
        list.reset();
        break;
      case Goes::kCollectionFirst:
        list->PassItemChanges(false);
        list.reset();  // held by the models still
        EXPECT_EQ(Counted::Live(), 6);
        rows.reset();
        table.reset();
        break;
      case Goes::kItemsFirst:
        list->Clear();
        items.clear();
        EXPECT_EQ(Counted::Live(), 0);
        table.reset();
        rows.reset();
        list.reset();
        break;
    }
    EXPECT_EQ(Counted::Live(), 0);
  }
}

}  // namespace
}  // namespace brackenmoor::qt::testing
