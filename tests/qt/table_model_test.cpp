// TableModel: columns from the registered properties of the items or of a given type, cells
// read and written through the property descriptors, row signals as the list model's, under
// Qt's model tester in fatal mode.
#include "brackenmoor/qt/table_model.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/component_model/custom_type_descriptor.h"
#include "brackenmoor/platform/component_model/property_descriptor_collection.h"
#include "brackenmoor/platform/core/box.h"
#include "qt/person.h"
#include "support/collection_recorders.h"
#include "support/property_types.h"
#include "support/qt_recorders.h"

namespace brackenmoor::qt::testing {
namespace {

using common::OrderedSet;
using platform::Box;
using platform::IList;
using platform::ObjectRef;
using platform::SpanEnumerable;
using platform::String;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::shared_ptr<Person> Make(const char16_t* name, int age, int id = 0) {
  return std::make_shared<Person>(name, age, id);
}

std::vector<std::string> Headers(const QAbstractItemModel& model) {
  std::vector<std::string> headers;
  for (int column = 0; column < model.columnCount(); ++column)
    headers.push_back(model.headerData(column, Qt::Horizontal).toString().toStdString());
  return headers;
}

// The texts of a row, cell by cell.
std::vector<std::string> Row(const QAbstractItemModel& model, int row) {
  std::vector<std::string> cells;
  for (int column = 0; column < model.columnCount(); ++column)
    cells.push_back(model.data(model.index(row, column)).toString().toStdString());
  return cells;
}

struct People {
  explicit People(bool typed) : set(std::make_shared<OrderedSet>()) {
    set->AddItems(SpanEnumerable({Make(u"Ada", 36, 1), Make(u"Alan", 41, 2)}));
    model = typed ? std::make_unique<TableModel>(set, platform::Type::Of<Person>())
                  : std::make_unique<TableModel>(set);
    tester = Tester(*model);
    log = std::make_unique<RowSignalLog>(*model);
  }
  std::shared_ptr<OrderedSet> set;
  std::unique_ptr<TableModel> model;
  std::unique_ptr<QAbstractItemModelTester> tester;
  std::unique_ptr<RowSignalLog> log;
};

TEST(TableModelColumns, TheBrowsablePropertiesWithTheirNames) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "of the type" : "of the first item");
    People people(typed);
    EXPECT_THAT(Headers(*people.model), ElementsAre("Name", "Age", "Id"));
    EXPECT_THAT(Row(*people.model, 1), ElementsAre("Alan", "41", "2"));
    EXPECT_EQ(people.model->Property(1)->Name(), u"Age");
    EXPECT_EQ(people.model->Property(3), nullptr);
    EXPECT_EQ(people.model->headerData(0, Qt::Vertical).toInt(), 1);
  }
}

TEST(TableModelColumns, AnEmptyListWithAGivenTypeHasItsColumnsAtOnce) {
  auto set = std::make_shared<OrderedSet>();
  TableModel model(set, platform::Type::Of<Person>());
  const auto tester = Tester(model);
  RowSignalLog log(model);
  EXPECT_EQ(model.columnCount(), 3);
  set->Add(Make(u"Grace", 45));
  EXPECT_THAT(log.Take(), ElementsAre("aboutToInsert 0 0", "inserted 0 0"));
}

// Without a type the first item brings the columns, by a reset; the items after it are rows.
TEST(TableModelColumns, AnEmptyListWithoutATypeMeetsItsFirstItemWithAReset) {
  auto set = std::make_shared<OrderedSet>();
  TableModel model(set);
  const auto tester = Tester(model);
  RowSignalLog log(model);
  EXPECT_EQ(model.columnCount(), 0);
  set->Add(nullptr);  // a null item describes nothing
  EXPECT_THAT(log.Take(), ElementsAre("aboutToReset", "reset"));
  EXPECT_EQ(model.columnCount(), 0);
  set->Add(Make(u"Grace", 45));
  EXPECT_THAT(log.Take(), ElementsAre("aboutToReset", "reset"));
  EXPECT_THAT(Headers(model), ElementsAre("Name", "Age", "Id"));
  EXPECT_THAT(Row(model, 0), ElementsAre("", "", ""));  // the null item
  set->Add(Make(u"Linus", 30));
  EXPECT_THAT(log.Take(), ElementsAre("aboutToInsert 2 2", "inserted 2 2"));
  set->Clear();  // the columns stay while no item describes them
  EXPECT_EQ(model.columnCount(), 3);
}

TEST(TableModelSignals, RowSignalsCoverTheWholeRow) {
  People people(true);
  IList& contract = *people.set;
  contract.SetItem(1, Make(u"Edsger", 72));
  contract.Insert(0, Make(u"Barbara", 80));
  contract.RemoveAt(2);
  people.set->SetItems(SpanEnumerable({Make(u"Ken", 80)}));
  EXPECT_THAT(people.log->Take(),
              ElementsAre("changed 1,0 1,2", "aboutToInsert 0 0", "inserted 0 0",
                          "aboutToRemove 2 2", "removed 2 2", "aboutToReset", "reset"));
  EXPECT_THAT(Row(*people.model, 0), ElementsAre("Ken", "80", "0"));
}

TEST(TableModelCells, EditRoleAndWritesThroughTheDescriptors) {
  People people(true);
  WarningCatcher warnings;
  TableModel& model = *people.model;
  const auto ada = std::static_pointer_cast<Person>(people.set->Item(0));
  EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole), QVariant(36));
  EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole), QVariant(QString("Ada")));

  // A text for the number property is converted to the property's type.
  EXPECT_TRUE(model.setData(model.index(0, 1), QString("37")));
  EXPECT_EQ(ada->Age(), 37);
  EXPECT_TRUE(model.setData(model.index(0, 0), QString("Countess")));
  EXPECT_EQ(ada->Name(), u"Countess");
  // The written cell, shown by the descriptor's value-changed listener as in every model over
  // the item, then the row of the writing model, whose other properties may follow.
  EXPECT_THAT(people.log->Take(), ElementsAre("changed 0,1 0,1", "changed 0,0 0,2",
                                              "changed 0,0 0,0", "changed 0,0 0,2"));

  struct Refusal {
    const char* name;
    int column;
    QVariant value;
  };
  const Refusal refusals[] = {
      {"a read-only property", 2, QVariant(9)},
      {"a value that does not convert", 1, QVariant(QString("old"))},
      {"a setter that raises an error", 0, QVariant(QString("refused"))},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_FALSE(model.setData(model.index(0, refusal.column), refusal.value));
    EXPECT_THAT(people.log->Take(), IsEmpty());
    EXPECT_THAT(Row(model, 0), ElementsAre("Countess", "37", "1"));
  }
  const auto editable = [&](int column) {
    return model.flags(model.index(0, column)).testFlag(Qt::ItemIsEditable);
  };
  EXPECT_TRUE(editable(0));
  EXPECT_TRUE(editable(1));
  EXPECT_FALSE(editable(2));
}

// Properties of the kinds that are not platform types: a UTF-8 text shows and edits as text, an
// empty optional as an empty cell, an enumeration as its name (its editor starts from the box
// itself, which it may write back), a type of the user's own as its box.
TEST(TableModelCells, PropertiesOfAnyBoxableTypeShowAndEdit) {
  auto set = std::make_shared<OrderedSet>();
  auto account = std::make_shared<props::Account>();
  account->_holder = "Grüße";
  set->Add(account);
  TableModel model(set, platform::Type::Of<props::Account>());
  auto tester = Tester(model);
  WarningCatcher warnings;
  EXPECT_THAT(Headers(model),
              ElementsAre("Holder", "Limit", "Rate", "Tint", "Partner", "Temperature", "Nickname"));
  EXPECT_THAT(Row(model, 0), ElementsAre("Grüße", "", "0", "Light", "", "20", ""));
  const auto edit = [&](int column) { return model.data(model.index(0, column), Qt::EditRole); };
  EXPECT_EQ(edit(0), QVariant(QString("Grüße")));
  EXPECT_FALSE(edit(1).isValid()) << "an empty optional is null";
  EXPECT_EQ(edit(2), QVariant(0.0));
  EXPECT_EQ(edit(3).value<ObjectRef>()->ToString(), u"Light");
  EXPECT_EQ(edit(5), QVariant(20.0));

  EXPECT_TRUE(model.setData(model.index(0, 0), QString("Ådne")));
  EXPECT_EQ(account->_holder, "Ådne");
  EXPECT_TRUE(model.setData(model.index(0, 1), QString("12")));
  EXPECT_EQ(account->_limit, 12);
  EXPECT_TRUE(model.setData(model.index(0, 1), QVariant()));
  EXPECT_EQ(account->_limit, std::nullopt);
  EXPECT_TRUE(model.setData(model.index(0, 2), QVariant()));
  EXPECT_EQ(account->_rate, std::nullopt);
  EXPECT_TRUE(model.setData(model.index(0, 3), QVariant::fromValue(Box(props::Shade::Dark))));
  EXPECT_EQ(account->_tint, props::Shade::Dark);
  EXPECT_TRUE(model.setData(model.index(0, 3), edit(3)));
  EXPECT_TRUE(model.setData(model.index(0, 5), QString("36.5")));
  EXPECT_EQ(account->_temperature.degrees, 36.5);
  EXPECT_TRUE(model.setData(model.index(0, 6), QString("Bo")));
  EXPECT_EQ(account->_nickname, "Bo");
  EXPECT_THAT(Row(model, 0), ElementsAre("Ådne", "", "", "Dark", "", "36.5", "Bo"));

  // What the property cannot hold is refused, the row as it was.
  const std::pair<int, QVariant> refusals[] = {
      {0, QVariant()},        // a UTF-8 text is never null
      {1, QString("many")},   // not a number
      {3, QVariant(1)},       // a number is not the enumeration
      {3, QString("Light")},  // nor is its name
      {4, QVariant::fromValue(Box(1))},
      {5, QVariant()},
  };
  for (const auto& [column, value] : refusals) {
    SCOPED_TRACE(column);
    EXPECT_FALSE(model.setData(model.index(0, column), value));
  }
  EXPECT_THAT(Row(model, 0), ElementsAre("Ådne", "", "", "Dark", "", "36.5", "Bo"));
}

// An item of another class has none of the columns' properties: its cells are empty.
TEST(TableModelCells, AnItemOfAnotherClassShowsEmptyCells) {
  People people(true);
  WarningCatcher warnings;
  people.set->Add(Box(u"not a person"));
  EXPECT_THAT(Row(*people.model, 2), ElementsAre("", "", ""));
  EXPECT_FALSE(people.model->setData(people.model->index(2, 1), 5));
  EXPECT_THAT(warnings.Warnings(), ::testing::Not(IsEmpty()));
}

// A getter that raises an error: its cell shows no data in either role, reported; the other
// cells of the row show as ever.
TEST(TableModelCells, AGetterThatRaisesShowsNoData) {
  auto set = std::make_shared<OrderedSet>();
  auto item = std::make_shared<props::Derived>();
  item->_fragileFails = true;
  set->Add(item);
  TableModel model(set, platform::Type::Of<props::Derived>());
  const auto tester = Tester(model);
  WarningCatcher warnings;
  int fragile = -1;
  for (int column = 0; column < model.columnCount(); ++column) {
    if (model.Property(column)->Name() == u"Fragile")
      fragile = column;
  }
  ASSERT_GE(fragile, 0);
  for (const int role : {int(Qt::DisplayRole), int(Qt::EditRole)}) {
    EXPECT_FALSE(model.data(model.index(0, fragile), role).isValid());
    EXPECT_EQ(model.data(model.index(0, 0), role), QVariant(QString("derived")));
  }
  EXPECT_THAT(warnings.Warnings(),
              ElementsAre("brackenmoor::qt: reading Fragile of row 0 failed: the getter of "
                          "Fragile fails",
                          "brackenmoor::qt: reading Fragile of row 0 failed: the getter of "
                          "Fragile fails"));
}

// An item whose getter runs a hook first, then reads its own state.
class Dropping final : public platform::Object {
 public:
  std::int32_t Value() const {
    const auto hook = std::exchange(onGet, nullptr);  // the hook may end this item's owners
    if (hook)
      hook();
    return _value;
  }
  mutable std::function<void()> onGet;
  std::int32_t _value = 5;
};

const platform::TypeRegistration kDropping{
    platform::RegisterType<Dropping>().Base<platform::Object>().Property(u"Value",
                                                                         &Dropping::Value)};

// A getter that lets go of the last owners of its item, of the list or of the model: the read
// goes on with the item alive and shows its value (ASan sees an item or a model freed under it).
TEST(TableModelCells, AGetterThatDropsTheLastOwnersOfWhatItReadsKeepsRunning) {
  const struct {
    const char* name;
    bool typed;
  } kinds[] = {{"of the type", true}, {"of the first item", false}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    for (const int role : {int(Qt::DisplayRole), int(Qt::EditRole)}) {
      // The list lets go of the item: the set holds the only owner.
      auto set = std::make_shared<OrderedSet>();
      Dropping* item = nullptr;
      {
        auto made = std::make_shared<Dropping>();
        item = made.get();
        set->Add(made);
      }
      auto model = kind.typed ? std::make_unique<TableModel>(set, platform::Type::Of<Dropping>())
                              : std::make_unique<TableModel>(set);
      item->onGet = [&] { set->Clear(); };
      EXPECT_EQ(model->data(model->index(0, 0), role).toInt(), 5);
      EXPECT_EQ(model->rowCount(), 0);

      // The model ends, and with it the only owner of the list and of its items.
      auto only = std::make_shared<OrderedSet>();
      {
        auto made = std::make_shared<Dropping>();
        item = made.get();
        only->Add(made);
      }
      model = kind.typed
                  ? std::make_unique<TableModel>(std::move(only), platform::Type::Of<Dropping>())
                  : std::make_unique<TableModel>(std::move(only));
      item->onGet = [&] { model.reset(); };
      TableModel* reading = model.get();
      EXPECT_EQ(reading->data(reading->index(0, 0), role).toInt(), 5);
      EXPECT_EQ(model, nullptr);
    }
  }
}

// An item whose setter runs a hook, to change the list from inside a write.
class Hooked final : public platform::Object {
 public:
  std::int32_t Value() const { return _value; }
  void SetValue(std::int32_t value) {
    _value = value;
    if (onSet)
      onSet();
  }
  std::function<void()> onSet;

 private:
  std::int32_t _value = 0;
};

const platform::TypeRegistration kHooked{
    platform::RegisterType<Hooked>().Base<platform::Object>().Property(u"Value", &Hooked::Value,
                                                                       &Hooked::SetValue)};

// A setter that removes its item, or moves it by an insertion before it: the write succeeds, the
// row signals are those of the list's change, and the written cell shows where the item is now.
TEST(TableModelCells, ASetterThatChangesTheList) {
  auto set = std::make_shared<OrderedSet>();
  const auto a = std::make_shared<Hooked>(), b = std::make_shared<Hooked>();
  set->AddItems(SpanEnumerable({a, b}));
  TableModel model(set);
  const auto tester = Tester(model);
  RowSignalLog log(model);
  a->onSet = [&] { set->Remove(a); };
  EXPECT_TRUE(model.setData(model.index(0, 0), 5));
  EXPECT_THAT(log.Take(), ElementsAre("aboutToRemove 0 0", "removed 0 0"));
  b->onSet = [&] { static_cast<IList&>(*set).Insert(0, std::make_shared<Hooked>()); };
  EXPECT_TRUE(model.setData(model.index(0, 0), 6));
  EXPECT_THAT(log.Take(), ElementsAre("aboutToInsert 0 0", "inserted 0 0", "changed 1,0 1,0"));
  EXPECT_THAT(Row(model, 1), ElementsAre("6"));
}

// An item that describes itself afresh on every call: one column, "Text", whose descriptor runs
// the item's hook inside each of its calls before it reads its own state. The model holds the
// only owner of the descriptors it shows.
class SelfDescribedItem final : public platform::Object, public platform::ICustomTypeDescriptor {
 public:
  using Hook = std::function<void(const std::string& call)>;
  SelfDescribedItem(std::u16string text, std::shared_ptr<Hook> hook)
      : _text(std::move(text)), _hook(std::move(hook)) {}
  std::shared_ptr<const platform::PropertyDescriptorCollection> GetProperties() const override;

 private:
  std::u16string _text;
  std::shared_ptr<Hook> _hook;
};

class HookedDescriptor final : public platform::PropertyDescriptor {
 public:
  HookedDescriptor(std::u16string text, std::shared_ptr<SelfDescribedItem::Hook> hook)
      : PropertyDescriptor(u"Text"), _text(std::move(text)), _hook(std::move(hook)) {}
  const platform::Type& PropertyType() const override { return platform::Type::Of<String>(); }
  const platform::Type& ComponentType() const override {
    return platform::Type::Of<SelfDescribedItem>();
  }
  bool IsReadOnly() const override {
    Run("IsReadOnly");
    return _text.empty();
  }
  bool ShouldSerializeValue(const ObjectRef&) const override { return true; }
  ObjectRef GetValue(const ObjectRef&) const override {
    Run("GetValue");
    return Box(_text);
  }
  void SetValue(const ObjectRef&, const ObjectRef& value) const override {
    Run("SetValue");
    _written = _text + u" <- " + static_cast<const String&>(*value).Value();
  }
  mutable std::u16string _written;

 private:
  void Run(const std::string& call) const {
    if (*_hook)
      (*_hook)(call);
  }
  std::u16string _text;
  std::shared_ptr<SelfDescribedItem::Hook> _hook;
};

std::shared_ptr<const platform::PropertyDescriptorCollection> SelfDescribedItem::GetProperties()
    const {
  return std::make_shared<platform::PropertyDescriptorCollection>(
      std::vector<std::shared_ptr<platform::PropertyDescriptor>>{
          std::make_shared<HookedDescriptor>(_text, _hook)},
      true);
}

// A descriptor's call that replaces the list's items: the model reads its columns again from the
// new item and lets go of the descriptor that is still running, which goes on undisturbed (ASan
// sees a descriptor freed under it). Then the model shows the new item.
TEST(TableModelCells, ADescriptorThatReplacesTheListsItemsKeepsRunning) {
  const struct {
    const char* call;
    std::function<void(TableModel&)> ask;
  } cases[] = {
      {"GetValue",
       [](TableModel& model) { EXPECT_EQ(model.data(model.index(0, 0)).toString(), "old"); }},
      {"IsReadOnly",
       [](TableModel& model) { EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable); }},
      {"SetValue",
       [](TableModel& model) { EXPECT_TRUE(model.setData(model.index(0, 0), QString("x"))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    auto hook = std::make_shared<SelfDescribedItem::Hook>();
    auto set = std::make_shared<OrderedSet>();
    set->Add(std::make_shared<SelfDescribedItem>(u"old", hook));
    TableModel model(set);
    const auto tester = Tester(model);
    ASSERT_EQ(model.columnCount(), 1);
    bool replaced = false;
    *hook = [&](const std::string& call) {
      if (call != c.call || replaced)
        return;
      replaced = true;
      set->Set(std::make_shared<SelfDescribedItem>(u"new", hook));
    };
    c.ask(model);
    EXPECT_TRUE(replaced);
    EXPECT_THAT(Headers(model), ElementsAre("Text"));
    EXPECT_THAT(Row(model, 0), ElementsAre("new"));
  }
}

// A descriptor whose GetValue ends the model, the only owner of the list and of the descriptors:
// the read goes on (ASan sees the descriptor freed under it) and nothing of the model is touched
// after it.
TEST(TableModelCells, ADescriptorThatEndsTheModelKeepsRunning) {
  auto hook = std::make_shared<SelfDescribedItem::Hook>();
  auto set = std::make_shared<OrderedSet>();
  set->Add(std::make_shared<SelfDescribedItem>(u"old", hook));
  auto model = std::make_unique<TableModel>(std::move(set));
  ASSERT_EQ(model->columnCount(), 1);
  *hook = [&](const std::string& call) {
    if (call == "GetValue")
      model.reset();
  };
  TableModel* reading = model.get();
  EXPECT_EQ(reading->data(reading->index(0, 0)).toString(), "old");
  EXPECT_EQ(model, nullptr);
}

TEST(TableModelRows, RemoveRowsThroughTheList) {
  People people(false);
  EXPECT_TRUE(people.model->removeRows(0, 1));
  EXPECT_THAT(people.log->Take(), ElementsAre("aboutToRemove 0 0", "removed 0 0"));
  EXPECT_EQ(people.set->Count(), 1);
  EXPECT_FALSE(people.model->removeRows(0, 2));
  EXPECT_FALSE(people.model->removeRows(0, 1, people.model->index(0, 0)));
  EXPECT_THAT(people.log->Take(), IsEmpty());
}

}  // namespace
}  // namespace brackenmoor::qt::testing
