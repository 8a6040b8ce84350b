// The list model in real QML: ListView delegates read an OrderedSet's items through their roles,
// TextFields write them back, live edits show in the delegates, and hostile getters and setters
// end nowhere worse than a warning.
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/ordered_set_of.h"
#include "brackenmoor/platform/component_model/notify_property_changed.h"
#include "brackenmoor/platform/component_model/type_descriptor.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/qt/list_model.h"
#include "brackenmoor/qt/table_model.h"
#include "support/qt_recorders.h"

namespace brackenmoor::qt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// An item whose registered setters announce their changes; DiscoverMoon announces its own.
class Planet final : public platform::NotifyPropertyChangedBase {
 public:
  Planet(std::u16string name, int moons) : _name(std::move(name)), _moons(moons) {}
  std::u16string Name() const { return _name; }
  void SetName(std::u16string name) { _name = std::move(name); }
  int Moons() const { return _moons; }
  void SetMoons(int moons) { _moons = moons; }
  void DiscoverMoon() { SetProperty(_moons, _moons + 1, u"Moons"); }
  std::u16string ToString() const override { return _name; }

 private:
  std::u16string _name;
  int _moons;
};

const platform::TypeRegistration kPlanet{
    platform::RegisterType<Planet>(u"QmlListTest.Planet")
        .Base<platform::NotifyPropertyChangedBase>()
        .NotifiesPropertyChanges()
        .Property(u"Name", &Planet::Name, &Planet::SetName)
        .Property(u"Moons", &Planet::Moons, &Planet::SetMoons)};

using Planets = common::OrderedSetOf<Planet>;

// A window whose ListView shows a model handed to it as the initial property `planets`, typed
// by the module's name for the model; each row has a text per role and a field per role that
// writes it back when editing ends.
constexpr char kListQml[] = R"(
import QtQuick
import QtQuick.Controls
import Brackenmoor as Bm

Window {
    required property Bm.ListModel planets
    width: 400; height: 300
    ListView {
        objectName: "list"
        anchors.fill: parent
        model: planets
        delegate: Row {
            Text { objectName: "name"; text: model.Name }
            Text { objectName: "moons"; text: model.Moons }
            Text { objectName: "display"; text: model.display }
            TextField { objectName: "nameField"; text: model.Name; onEditingFinished: model.Name = text }
            TextField { objectName: "moonsField"; text: model.Moons; onEditingFinished: model.Moons = text }
        }
    }
}
)";

// One QML window over one model.
class View {
 public:
  explicit View(ListModel& model) {
    _engine.setInitialProperties({{"planets", QVariant::fromValue(static_cast<QObject*>(&model))}});
    _engine.loadData(kListQml);
    if (_engine.rootObjects().isEmpty())
      ADD_FAILURE() << "the QML did not load";
    else
      _window = qobject_cast<QQuickWindow*>(_engine.rootObjects().front());
    if (_window != nullptr) {
      _window->show();
      if (!QTest::qWaitForWindowExposed(_window))
        ADD_FAILURE() << "the window was not shown";
      Settle();
    }
  }
  QQuickWindow* Window() const { return _window; }
  // The delegate of row `row`, or null.
  QQuickItem* Row(int row) const {
    auto* list = _window != nullptr ? _window->findChild<QQuickItem*>("list") : nullptr;
    QQuickItem* item = nullptr;
    if (list != nullptr)
      QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                Q_ARG(int, row));
    return item;
  }
  // The text of the delegate part `part` in row `row`; "<none>" without the row.
  std::string Text(int row, const char* part) const {
    const QQuickItem* delegate = Row(row);
    const QObject* child = delegate != nullptr ? delegate->findChild<QObject*>(part) : nullptr;
    return child != nullptr ? child->property("text").toString().toStdString() : "<none>";
  }
  // The texts of part `part` in every row the view shows.
  std::vector<std::string> Texts(const char* part) const {
    std::vector<std::string> texts;
    for (int row = 0; Row(row) != nullptr; ++row)
      texts.push_back(Text(row, part));
    return texts;
  }
  // Types `text` into the field `part` of row `row` over what it holds, and ends the edit
  // with Return, as a user does.
  void Type(int row, const char* part, const QString& text) {
    QQuickItem* delegate = Row(row);
    ASSERT_NE(delegate, nullptr);
    auto* field = delegate->findChild<QQuickItem*>(part);
    ASSERT_NE(field, nullptr);
    _window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(_window));
    field->forceActiveFocus();
    QMetaObject::invokeMethod(field, "selectAll");
    ASSERT_TRUE(field->hasActiveFocus());
    for (const QChar c : text)
      QTest::keyClick(_window, c.toLatin1());
    QTest::keyClick(_window, Qt::Key_Return);
    Settle();
  }
  // Delivers what is queued and draws the window once: its polish lays the view out, which
  // makes the delegates of rows that came.
  void Settle() const {
    QCoreApplication::processEvents();
    if (_window != nullptr)
      static_cast<void>(_window->grabWindow());
    QCoreApplication::processEvents();
  }

 private:
  QQmlApplicationEngine _engine;
  QQuickWindow* _window = nullptr;
};

std::shared_ptr<Planets> InnerPlanets() {
  auto set = std::make_shared<Planets>();
  set->Add(std::make_shared<Planet>(u"Mercury", 0));
  set->Add(std::make_shared<Planet>(u"Earth", 1));
  set->Add(std::make_shared<Planet>(u"Mars", 2));
  return set;
}

TEST(QmlList, DelegatesReadTheRolesOfTheItemsProperties) {
  const auto set = InnerPlanets();
  ListModel model(set, platform::Type::Of<Planet>());
  const auto tester = Tester(model);
  View view(model);
  EXPECT_THAT(view.Texts("name"), ElementsAre("Mercury", "Earth", "Mars"));
  EXPECT_THAT(view.Texts("moons"), ElementsAre("0", "1", "2"));
  EXPECT_THAT(view.Texts("display"), ElementsAre("Mercury", "Earth", "Mars"));
  set->Add(std::make_shared<Planet>(u"Jupiter", 95));
  view.Settle();
  EXPECT_THAT(view.Texts("name"), ElementsAre("Mercury", "Earth", "Mars", "Jupiter"));
}

TEST(QmlList, ATextFieldWritesItsRoleBackAndASecondViewShowsIt) {
  const auto set = InnerPlanets();
  ListModel model(set, platform::Type::Of<Planet>());
  ListModel other(set, platform::Type::Of<Planet>());
  const auto tester = Tester(model), otherTester = Tester(other);
  View first(model);
  View second(other);
  first.Type(1, "nameField", "Terra");
  EXPECT_EQ(set->Item(1)->Name(), u"Terra");
  EXPECT_THAT(first.Texts("name"), ElementsAre("Mercury", "Terra", "Mars"));
  EXPECT_THAT(second.Texts("name"), ElementsAre("Mercury", "Terra", "Mars"));
  EXPECT_THAT(second.Texts("display"), ElementsAre("Mercury", "Terra", "Mars"));
  // A number typed as text, converted to the property's type.
  first.Type(2, "moonsField", "3");
  EXPECT_EQ(set->Item(2)->Moons(), 3);
  EXPECT_THAT(second.Texts("moons"), ElementsAre("0", "1", "3"));
}

TEST(QmlList, AWriteOfTheWrongKindIsRefusedAndChangesNothing) {
  const auto set = InnerPlanets();
  ListModel model(set, platform::Type::Of<Planet>());
  ListModel other(set, platform::Type::Of<Planet>());
  const auto tester = Tester(model), otherTester = Tester(other);
  View first(model);
  View second(other);
  RowSignalLog log(other);
  first.Type(1, "moonsField", "many");
  EXPECT_EQ(first.Text(1, "moonsField"), "many");  // typed, and refused
  EXPECT_EQ(set->Item(1)->Moons(), 1);
  EXPECT_THAT(first.Texts("moons"), ElementsAre("0", "1", "2"));
  EXPECT_THAT(second.Texts("moons"), ElementsAre("0", "1", "2"));
  EXPECT_THAT(log.Take(), ::testing::IsEmpty());
}

TEST(QmlList, AnItemChangedFromCodeShowsInItsDelegate) {
  const auto set = InnerPlanets();
  ListModel model(set, platform::Type::Of<Planet>());
  const auto tester = Tester(model);
  View view(model);
  QList<int> roles;
  QObject::connect(
      &model, &QAbstractItemModel::dataChanged,
      [&](const QModelIndex&, const QModelIndex&, const QList<int>& changed) { roles = changed; });
  set->Item(2)->DiscoverMoon();
  view.Settle();
  EXPECT_THAT(view.Texts("moons"), ElementsAre("0", "1", "3"));
  EXPECT_TRUE(roles.contains(model.Role(u"Moons")));
  EXPECT_FALSE(roles.contains(model.Role(u"Name")));
  // A write through the descriptor of a registered setter, which announces it.
  platform::TypeDescriptor::GetProperties(set->Item(0))
      ->Find(u"Name")
      ->SetValue(set->Item(0), platform::Box(u"Hermes"));
  view.Settle();
  EXPECT_THAT(view.Texts("name"), ElementsAre("Hermes", "Earth", "Mars"));
  EXPECT_THAT(view.Texts("display"), ElementsAre("Hermes", "Earth", "Mars"));
}

TEST(QmlList, RolesComeWithTheFirstItemOfAListWithoutAType) {
  const auto set = std::make_shared<Planets>();
  ListModel model(set);
  const auto tester = Tester(model);
  View view(model);
  EXPECT_EQ(model.Role(u"Name"), -1);
  set->Add(std::make_shared<Planet>(u"Venus", 0));
  view.Settle();
  EXPECT_EQ(model.Role(u"Name"), ListModel::ItemRole + 1);
  EXPECT_THAT(view.Texts("name"), ElementsAre("Venus"));
}

// A TableView over a TableModel, typed by the module's name for it: a cell per property, read
// and written through Qt's display and edit roles.
constexpr char kTableQml[] = R"(
import QtQuick
import Brackenmoor as Bm

Window {
    required property Bm.TableModel planets
    width: 400; height: 300
    TableView {
        objectName: "table"
        anchors.fill: parent
        model: planets
        delegate: Text { text: display; width: 100; height: 20 }
    }
}
)";

TEST(QmlList, ATableViewShowsATableModelsCells) {
  const auto set = InnerPlanets();
  TableModel model(set, platform::Type::Of<Planet>());
  const auto tester = Tester(model);
  QQmlApplicationEngine engine;
  engine.setInitialProperties({{"planets", QVariant::fromValue(static_cast<QObject*>(&model))}});
  engine.loadData(kTableQml);
  ASSERT_FALSE(engine.rootObjects().isEmpty());
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().front());
  ASSERT_NE(window, nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QCoreApplication::processEvents();
  static_cast<void>(window->grabWindow());
  auto* table = window->findChild<QQuickItem*>("table");
  ASSERT_NE(table, nullptr);
  const auto cell = [&](int column, int row) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(table, "itemAtCell", Q_RETURN_ARG(QQuickItem*, item),
                              Q_ARG(QPoint, QPoint(column, row)));
    return item != nullptr ? item->property("text").toString().toStdString() : "<none>";
  };
  EXPECT_EQ(cell(0, 1), "Earth");
  EXPECT_EQ(cell(1, 2), "2");
  set->Item(1)->DiscoverMoon();
  QCoreApplication::processEvents();
  static_cast<void>(window->grabWindow());
  EXPECT_EQ(cell(1, 1), "2");
}

// --- Hostile getters and setters -------------------------------------------------------------

// A getter that raises an error, and a setter that replaces the items of the list that holds
// the item while it writes.
class Hostile final : public platform::Object {
 public:
  explicit Hostile(std::u16string name) : _name(std::move(name)) {}
  std::u16string Name() const { return _name; }
  void SetName(std::u16string name) {
    _name = std::move(name);
    if (const auto owner = list.lock()) {
      std::vector<platform::ObjectRef> others{std::make_shared<Hostile>(u"replaced")};
      owner->SetItems(platform::SpanEnumerable(others));  // drops this item
    }
  }
  int Moons() const { throw std::runtime_error("no moons today"); }
  void SetMoons(int) {}
  std::u16string ToString() const override { return _name; }
  static inline std::weak_ptr<common::OrderedSet> list;

 private:
  std::u16string _name;
};

const platform::TypeRegistration kHostile{
    platform::RegisterType<Hostile>(u"QmlListTest.Hostile")
        .Base<platform::Object>()
        .Property(u"Name", &Hostile::Name, &Hostile::SetName)
        .Property(u"Moons", &Hostile::Moons, &Hostile::SetMoons)};

TEST(QmlList, AGetterThatRaisesAnErrorShowsNothingAndIsReported) {
  auto set = std::make_shared<common::OrderedSet>();
  set->Add(std::make_shared<Hostile>(u"Vulcan"));
  ListModel model(set, platform::Type::Of<Hostile>());
  const auto tester = Tester(model);
  WarningCatcher warnings;
  View view(model);
  EXPECT_THAT(view.Texts("name"), ElementsAre("Vulcan"));
  EXPECT_THAT(view.Texts("moons"), ElementsAre(""));
  EXPECT_THAT(warnings.Warnings(), ::testing::Contains(HasSubstr("no moons today")));
}

TEST(QmlList, ASetterThatReplacesTheListsItemsWhileItWritesEndsWell) {
  auto set = std::make_shared<common::OrderedSet>();
  set->Add(std::make_shared<Hostile>(u"Vulcan"));
  set->Add(std::make_shared<Hostile>(u"Nibiru"));
  Hostile::list = set;
  ListModel model(set, platform::Type::Of<Hostile>());
  const auto tester = Tester(model);
  WarningCatcher warnings;
  View view(model);
  view.Type(0, "nameField", "Planet X");  // the delegate that writes goes during its write
  view.Settle();
  Hostile::list.reset();
  EXPECT_EQ(set->Count(), 1);
  EXPECT_THAT(view.Texts("name"), ElementsAre("replaced"));
}

}  // namespace
}  // namespace brackenmoor::qt::testing
