// Qt's own views on the models, under the offscreen platform: edited through the view (an
// editor opened, typed into and committed; rows selected and removed) and checked against the
// collection; painted after changes made in code.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/qt/list_model.h"
#include "brackenmoor/qt/table_model.h"
#include "qt/person.h"
#include "support/collection_recorders.h"
#include "support/qt_recorders.h"

namespace brackenmoor::qt::testing {
namespace {

using common::testing::Items;
using platform::Box;
using platform::SpanEnumerable;
using ::testing::ElementsAre;

// Opens the view's editor on `index`, lets `type` fill it, and commits it with Return.
template <class Editor, class View, class Type>
void EditThroughTheView(View& view, const QModelIndex& index, Type type) {
  view.setCurrentIndex(index);
  view.edit(index);
  auto* editor = view.viewport()->template findChild<Editor*>();
  ASSERT_NE(editor, nullptr);
  type(*editor);
  QTest::keyClick(editor, Qt::Key_Return);
  RunPendingEvents();
}

TEST(Views, AListViewEditedThroughItsEditor) {
  auto cities = std::make_shared<common::OrderedSet>();
  cities->AddItems(SpanEnumerable(Items({u"Oslo", u"Lima", u"Kyiv"})));
  ListModel model(cities);
  const auto tester = Tester(model);
  QListView view;
  view.setModel(&model);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  EditThroughTheView<QLineEdit>(view, model.index(1), [](QLineEdit& editor) {
    editor.selectAll();
    QTest::keyClicks(&editor, "Quito");
  });
  EXPECT_THAT(Held(*cities), ElementsAre("Oslo", "Quito", "Kyiv"));
  EXPECT_EQ(cities->Item(1)->GetType().Name(), u"String");

  // Rows selected in the view and removed, as a delete action does.
  view.selectionModel()->clearSelection();
  view.selectionModel()->select(model.index(0), QItemSelectionModel::Select);
  view.selectionModel()->select(model.index(2), QItemSelectionModel::Select);
  auto selected = view.selectionModel()->selectedIndexes();
  ASSERT_EQ(selected.size(), 2);
  std::sort(selected.begin(), selected.end());
  for (auto row = selected.rbegin(); row != selected.rend(); ++row)
    EXPECT_TRUE(model.removeRow(row->row()));
  EXPECT_THAT(Held(*cities), ElementsAre("Quito"));
  EXPECT_THAT(Shown(model), ElementsAre("Quito"));
}

TEST(Views, ATableViewEditsANumberWithASpinBox) {
  auto numbers = std::make_shared<common::BindingList>();
  numbers->AddItems(SpanEnumerable({Box(1), Box(2), Box(3)}));
  ListModel model(numbers);
  const auto tester = Tester(model);
  QTableView view;
  view.setModel(&model);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  EditThroughTheView<QSpinBox>(view, model.index(2), [](QSpinBox& editor) { editor.setValue(30); });
  EXPECT_EQ(platform::Unbox<int>(numbers->Item(2)), 30);
  EXPECT_EQ(numbers->Item(2)->GetType().Name(), u"Int32");

  // Changes in code, announced or not, reach what the view shows.
  numbers->Add(Box(4));
  EXPECT_EQ(view.verticalHeader()->count(), 4);
  numbers->SuspendChangeNotification();
  numbers->Clear();
  numbers->Add(Box(9));
  numbers->ResumeChangeNotification(false);
  view.grab();  // the paint reads, finds the list changed and queues the reset
  RunPendingEvents();
  EXPECT_EQ(view.verticalHeader()->count(), 1);
  EXPECT_EQ(view.model()->data(view.model()->index(0, 0)).toString(), "9");
}

TEST(Views, ATableViewEditsAPropertyOfAnItem) {
  auto people = std::make_shared<common::OrderedSet>();
  const auto ada = std::make_shared<Person>(u"Ada", 36, 1);
  people->AddItems(SpanEnumerable({ada, std::make_shared<Person>(u"Alan", 41, 2)}));
  TableModel model(people, platform::Type::Of<Person>());
  const auto tester = Tester(model);
  QTableView view;
  view.setModel(&model);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  EditThroughTheView<QLineEdit>(view, model.index(0, 0), [](QLineEdit& editor) {
    editor.selectAll();
    QTest::keyClicks(&editor, "Augusta");
  });
  EditThroughTheView<QSpinBox>(view, model.index(0, 1),
                               [](QSpinBox& editor) { editor.setValue(37); });
  EXPECT_EQ(ada->Name(), u"Augusta");
  EXPECT_EQ(ada->Age(), 37);
  // The read-only column opens no editor.
  view.setCurrentIndex(model.index(0, 2));
  view.edit(model.index(0, 2));
  EXPECT_EQ(view.viewport()->findChild<QLineEdit*>(), nullptr);
  EXPECT_EQ(view.viewport()->findChild<QSpinBox*>(), nullptr);

  view.selectRow(1);
  const auto rows = view.selectionModel()->selectedRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(model.removeRow(rows[0].row()));
  EXPECT_EQ(people->Count(), 1);
  EXPECT_EQ(view.verticalHeader()->count(), 1);
}

}  // namespace
}  // namespace brackenmoor::qt::testing
