// ListModel's roles: one per browsable property of the items, named after it, and one for the
// item, read and written through the descriptors as the table's cells are, following resets
// and live edits, under Qt's model tester in fatal mode.
#include <QSignalSpy>

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/component_model/notify_property_changed.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/qt/list_model.h"
#include "qt/person.h"
#include "support/qt_recorders.h"

namespace brackenmoor::qt::testing {
namespace {

using common::OrderedSet;
using platform::ObjectRef;
using platform::SpanEnumerable;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Compares the role numbers, values and signals of a ListModel with the items of the OrderedSet
// beneath it. People builds a set of two persons, a model over it, Qt's tester and a signal log; a
// test then writes through the model, replaces items or lets an item announce a change, and reads
// back the results. Property roles are numbered from ItemRole + 1 in property order, so the tests
// can name them by offset. Logs and spies must be emptied between steps, or earlier signals would
// count in the next comparison.
std::vector<std::string> RoleNames(const ListModel& model) {
  std::vector<std::string> names;
  for (const QByteArray& name : model.roleNames())
    names.push_back(name.toStdString());
  return names;
}

// The roles of each dataChanged, in order.
std::vector<QList<int>> ChangedRoles(QSignalSpy& spy) {
  // The third argument of dataChanged holds the roles; in Qt an empty list there means that any
  // role may have changed.
  std::vector<QList<int>> roles;
  for (const auto& arguments : spy)
    roles.push_back(arguments.at(2).value<QList<int>>());
  spy.clear();
  return roles;
}

struct People {
  // With typed false the model gets no item type and must take its roles from the first item, so
  // the set is filled before the model is made.
  explicit People(bool typed) : set(std::make_shared<OrderedSet>()) {
    set->AddItems(SpanEnumerable(
        {std::make_shared<Person>(u"Ada", 36, 1), std::make_shared<Person>(u"Alan", 41, 2)}));
    model = typed ? std::make_unique<ListModel>(set, platform::Type::Of<Person>())
                  : std::make_unique<ListModel>(set);
    tester = Tester(*model);
    // Made last, so that filling the set and building the model leave nothing in the log.
    log = std::make_unique<RowSignalLog>(*model);
  }
  QVariant Read(int row, std::u16string_view property) const {
    return model->data(model->index(row), model->Role(property));
  }
  // Members are destroyed in reverse order, so the log and the tester go before the model they
  // were built on, and the model before this hold on the set.
  std::shared_ptr<OrderedSet> set;
  std::unique_ptr<ListModel> model;
  std::unique_ptr<QAbstractItemModelTester> tester;
  std::unique_ptr<RowSignalLog> log;
};

TEST(ListModelRoles, ARolePerBrowsablePropertyAndOneForTheItem) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "of the type" : "of the first item");
    People people(typed);
    const ListModel& model = *people.model;
    // Qt's own roles stay; Notes is not browsable.
    EXPECT_THAT(RoleNames(model),
                UnorderedElementsAre("display", "decoration", "edit", "toolTip", "statusTip",
                                     "whatsThis", "item", "Name", "Age", "Id"));
    EXPECT_EQ(model.roleNames().value(ListModel::ItemRole), "item");
    EXPECT_EQ(model.Role(u"Name"), ListModel::ItemRole + 1);
    EXPECT_EQ(model.Role(u"Id"), ListModel::ItemRole + 3);
    EXPECT_EQ(model.Role(u"Notes"), -1);
    EXPECT_EQ(model.Property(model.Role(u"Age"))->Name(), u"Age");
    EXPECT_EQ(model.Property(ListModel::ItemRole), nullptr);
    EXPECT_EQ(model.Property(Qt::DisplayRole), nullptr);
    // Name, Age and Id take the offsets 1, 2 and 3, so 4 is the first role without a property.
    EXPECT_EQ(model.Property(ListModel::ItemRole + 4), nullptr);
    EXPECT_EQ(people.Read(1, u"Name"), QVariant(QString("Alan")));
    EXPECT_EQ(people.Read(1, u"Age"), QVariant(41));
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole), QVariant(QString("Alan")));
    EXPECT_EQ(model.data(model.index(1), ListModel::ItemRole).value<ObjectRef>(),
              people.set->Item(1));
    EXPECT_FALSE(model.data(model.index(1), ListModel::ItemRole + 4).isValid());
  }
}

TEST(ListModelRoles, WritesThroughTheDescriptorsOrChangesNothing) {
  People people(true);
  WarningCatcher warnings;
  ListModel& model = *people.model;
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  const auto ada = std::static_pointer_cast<Person>(people.set->Item(0));
  // A text for the number property is converted to the property's type.
  EXPECT_TRUE(model.setData(model.index(0), QString("37"), model.Role(u"Age")));
  EXPECT_EQ(ada->Age(), 37);
  EXPECT_TRUE(model.setData(model.index(0), QString("Countess"), model.Role(u"Name")));
  EXPECT_EQ(ada->Name(), u"Countess");
  EXPECT_EQ(people.Read(0, u"Name"), QVariant(QString("Countess")));
  // Each write: its role and the text, heard through the descriptor as every model over the
  // item hears it, then the whole row of the writing model, whose other properties may follow.
  EXPECT_THAT(ChangedRoles(changed),
              ElementsAre(QList<int>{Qt::DisplayRole, model.Role(u"Age")}, QList<int>{},
                          QList<int>{Qt::DisplayRole, model.Role(u"Name")}, QList<int>{}));
  // Drops the signals of the two accepted writes, so that each refusal below is checked against an
  // empty log.
  people.log->Take();

  struct Refusal {
    const char* name;
    int role;
    QVariant value;
  };
  // Each entry fails for one reason: 9 would suit a number, but Id is read-only, while Age can be
  // written, but "old" is no number.
  const Refusal refusals[] = {
      {"a read-only property", model.Role(u"Id"), QVariant(9)},
      {"a value that does not convert", model.Role(u"Age"), QVariant(QString("old"))},
      {"a setter that raises an error", model.Role(u"Name"), QVariant(QString("refused"))},
      {"a role of no property", ListModel::ItemRole + 4, QVariant(QString("x"))},
      {"a role that is not written", Qt::ToolTipRole, QVariant(QString("x"))},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_FALSE(model.setData(model.index(0), refusal.value, refusal.role));
    EXPECT_THAT(people.log->Take(), IsEmpty());
    EXPECT_EQ(ada->Name(), u"Countess");
    EXPECT_EQ(ada->Age(), 37);
    EXPECT_EQ(ada->Id(), 1);
  }
  EXPECT_EQ(people.set->Item(0), ada);
}

TEST(ListModelRoles, TheItemRoleReplacesTheItemThroughTheIndexer) {
  People people(true);
  ListModel& model = *people.model;
  const auto grace = std::make_shared<Person>(u"Grace", 45);
  // Row 1 held Alan. The write puts Grace's object itself into the set, and the single signal
  // names the cell 1,0 as both corners of the change.
  EXPECT_TRUE(
      model.setData(model.index(1), QVariant::fromValue(ObjectRef(grace)), ListModel::ItemRole));
  EXPECT_EQ(people.set->Item(1), grace);
  EXPECT_THAT(people.log->Take(), ElementsAre("changed 1,0 1,0"));
  EXPECT_EQ(people.Read(1, u"Name"), QVariant(QString("Grace")));
}

// A plain class of other properties, for a list whose items change class.
class Moon final : public platform::Object {
 public:
  explicit Moon(double radius) : _radius(radius) {}
  double Radius() const { return _radius; }

 private:
  double _radius;
};

const platform::TypeRegistration kMoon{platform::RegisterType<Moon>(u"ListModelRolesTest.Moon")
                                           .Base<platform::Object>()
                                           .Property(u"Radius", &Moon::Radius)};

TEST(ListModelRoles, RolesFollowAResetAsColumnsDo) {
  People untyped(false);
  // The item class changes from Person to Moon, so offset 1 passes from Name to Radius; a view
  // must ask for the roles again, which the reset tells it.
  untyped.set->SetItems(SpanEnumerable({std::make_shared<Moon>(1737.4)}));
  EXPECT_THAT(untyped.log->Take(), ElementsAre("aboutToReset", "reset"));
  EXPECT_EQ(untyped.model->Role(u"Radius"), ListModel::ItemRole + 1);
  EXPECT_EQ(untyped.model->Role(u"Name"), -1);
  EXPECT_EQ(untyped.Read(0, u"Radius"), QVariant(1737.4));
  // A model given the item type keeps its roles; the item of another class shows no data.
  People typed(true);
  WarningCatcher warnings;
  typed.set->SetItems(SpanEnumerable({std::make_shared<Moon>(1737.4)}));
  EXPECT_EQ(typed.model->Role(u"Name"), ListModel::ItemRole + 1);
  // Role still knows Name, but a Moon has no such property, so the read yields an invalid QVariant
  // and one warning instead of an error.
  EXPECT_FALSE(typed.Read(0, u"Name").isValid());
  EXPECT_THAT(warnings.Warnings(), ElementsAre(::testing::HasSubstr("reading Name of row 0")));
}

TEST(ListModelRoles, AnEmptyListWithoutATypeMeetsItsFirstItemWithAReset) {
  auto set = std::make_shared<OrderedSet>();
  // Without a type or an item there are no properties to name, but the item role must exist
  // already.
  ListModel model(set);
  const auto tester = Tester(model);
  RowSignalLog log(model);
  EXPECT_THAT(RoleNames(model), ::testing::Contains("item"));
  // The first item brings new roles, so it is announced by a reset instead of an insertion. The
  // second brings none and is inserted as row 1.
  set->Add(std::make_shared<Person>(u"Grace", 45));
  EXPECT_THAT(log.Take(), ElementsAre("aboutToReset", "reset"));
  EXPECT_EQ(model.Role(u"Age"), ListModel::ItemRole + 2);
  set->Add(std::make_shared<Person>(u"Linus", 30));
  EXPECT_THAT(log.Take(), ElementsAre("aboutToInsert 1 1", "inserted 1 1"));
}

// An item whose own code announces a change of one property.
class Comet final : public platform::NotifyPropertyChangedBase {
 public:
  std::u16string Name() const { return u"Halley"; }
  int Period() const { return _period; }
  // SetProperty stores the new value and announces it under the name given, which must match the
  // registered one for the model to find the role.
  void Pass() { SetProperty(_period, _period + 1, u"Period"); }
  // Arguments without a property name stand for a change of all properties, which the model passes
  // on as an empty role list.
  void ChangeEverything() { OnPropertyChanged(platform::PropertyChangedEventArgs()); }

 private:
  int _period = 75;
};

const platform::TypeRegistration kComet{platform::RegisterType<Comet>(u"ListModelRolesTest.Comet")
                                            .Base<platform::NotifyPropertyChangedBase>()
                                            .Property(u"Name", &Comet::Name)
                                            .Property(u"Period", &Comet::Period)};

TEST(ListModelRoles, AnAnnouncedChangeIsADataChangeOfItsRole) {
  auto set = std::make_shared<OrderedSet>();
  const auto comet = std::make_shared<Comet>();
  set->Add(comet);
  ListModel model(set, platform::Type::Of<Comet>());
  const auto tester = Tester(model);
  Shown(model);  // a view reads the row, which the model watches from then on
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  comet->Pass();
  comet->ChangeEverything();
  EXPECT_THAT(ChangedRoles(changed),
              ElementsAre(QList<int>{Qt::DisplayRole, model.Role(u"Period")}, QList<int>{}));
  // Only Pass counts up, from 75 to 76; ChangeEverything announces without altering a value.
  EXPECT_EQ(model.data(model.index(0), model.Role(u"Period")), QVariant(76));
}

}  // namespace
}  // namespace brackenmoor::qt::testing
