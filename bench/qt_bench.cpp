// The Qt models bound to a QTableView against Qt's own models bound to the same kind of view:
// replacing 100,000 items at once (OrderedSet::SetItems, one reset, against the same set with no
// model, QStandardItemModel's appendColumn and, as a floor, QStringListModel::setStringList of a
// shared list) and 10,000 single
// appends (OrderedSet::Add, one row insertion each, against QStandardItemModel::appendRow and
// QStringListModel's insertRow + setData); the same with two columns, an OrderedSet of a
// registered class through TableModel against a two-column QStandardItemModel. Live edits: the
// same replacement with items that announce their changes (each row's item watched), and one
// announced change of an item shown in 1, 2 and 8 bound views against QStandardItemModel::setData
// with as many views. Prints the ratios after the runs.
#include <QApplication>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/component_model/notify_property_changed.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/qt/list_model.h"
#include "brackenmoor/qt/table_model.h"
#include "ratio_reporter.h"

namespace {

using brackenmoor::common::OrderedSet;
using brackenmoor::platform::Box;
using brackenmoor::platform::ObjectRef;

// A registered item class with two columns, for the table model.
class Entry final : public brackenmoor::platform::Object {
 public:
  Entry(std::u16string name, std::int32_t number) : _name(std::move(name)), _number(number) {}
  const std::u16string& Name() const { return _name; }
  void SetName(std::u16string name) { _name = std::move(name); }
  std::int32_t Number() const { return _number; }

 private:
  std::u16string _name;
  std::int32_t _number;
};

const brackenmoor::platform::TypeRegistration kEntry{
    brackenmoor::platform::RegisterType<Entry>()
        .Base<brackenmoor::platform::Object>()
        .Property(u"Name", &Entry::Name, &Entry::SetName)
        .Property(u"Number", &Entry::Number)};

// The same two columns on an item that announces its changes.
class LiveEntry final : public brackenmoor::platform::NotifyPropertyChangedBase {
 public:
  LiveEntry(std::u16string name, std::int32_t number) : _name(std::move(name)), _number(number) {}
  const std::u16string& Name() const { return _name; }
  void SetName(std::u16string name) { _name = std::move(name); }
  std::int32_t Number() const { return _number; }
  void SetNumber(std::int32_t number) { SetProperty(_number, number, u"Number"); }

 private:
  std::u16string _name;
  std::int32_t _number;
};

const brackenmoor::platform::TypeRegistration kLiveEntry{
    brackenmoor::platform::RegisterType<LiveEntry>()
        .Base<brackenmoor::platform::NotifyPropertyChangedBase>()
        .NotifiesPropertyChanges()
        .Property(u"Name", &LiveEntry::Name, &LiveEntry::SetName)
        .Property(u"Number", &LiveEntry::Number)};

constexpr int kReplaced = 100'000;
constexpr int kAppended = 10'000;

std::u16string Name(int i) {
  const std::string digits = std::to_string(i);
  return u"item " + std::u16string(digits.begin(), digits.end());
}

std::vector<ObjectRef> Items(int count) {
  std::vector<ObjectRef> items;
  items.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    items.push_back(Box(Name(i)));
  return items;
}

std::vector<ObjectRef> Entries(int count) {
  std::vector<ObjectRef> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    entries.push_back(std::make_shared<Entry>(Name(i), i));
  return entries;
}

QStringList Texts(int count) {
  QStringList texts;
  texts.reserve(count);
  for (int i = 0; i < count; ++i)
    texts.push_back(QString::fromStdU16String(Name(i)));
  return texts;
}

// A table view bound to `model`, shown on the offscreen platform; its paints run between the
// timed parts.
std::unique_ptr<QTableView> ViewOn(QAbstractItemModel& model) {
  auto view = std::make_unique<QTableView>();
  view->setModel(&model);
  view->resize(400, 300);
  view->show();
  QCoreApplication::processEvents();
  return view;
}

void Settle(benchmark::State& state) {
  state.PauseTiming();
  QCoreApplication::processEvents();
  state.ResumeTiming();
}

// --- Replacing every item --------------------------------------------------------------------

void SetItemsOrderedSet(benchmark::State& state) {
  const auto first = Items(kReplaced), second = Items(kReplaced);
  auto set = std::make_shared<OrderedSet>();
  brackenmoor::qt::ListModel model(set);
  const auto view = ViewOn(model);
  bool flip = false;
  for (auto _ : state) {
    set->SetItems(brackenmoor::platform::SpanEnumerable(flip ? first : second));
    flip = !flip;
    Settle(state);
  }
  state.SetItemsProcessed(state.iterations() * kReplaced);
}

// The same replacement with no model bound: what the model adds is the difference.
void SetItemsOrderedSetUnbound(benchmark::State& state) {
  const auto first = Items(kReplaced), second = Items(kReplaced);
  OrderedSet set;
  bool flip = false;
  for (auto _ : state) {
    set.SetItems(brackenmoor::platform::SpanEnumerable(flip ? first : second));
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations() * kReplaced);
}

// A floor rather than a peer: the string list is shared, not copied, and no item is checked for
// duplicates.
void SetItemsQStringListModel(benchmark::State& state) {
  const QStringList first = Texts(kReplaced), second = Texts(kReplaced);
  QStringListModel model;
  const auto view = ViewOn(model);
  bool flip = false;
  for (auto _ : state) {
    model.setStringList(flip ? first : second);
    flip = !flip;
    Settle(state);
  }
  state.SetItemsProcessed(state.iterations() * kReplaced);
}

void SetItemsQStandardItemModel(benchmark::State& state) {
  const QStringList texts = Texts(kReplaced);
  QStandardItemModel model;
  const auto view = ViewOn(model);
  for (auto _ : state) {
    QList<QStandardItem*> items;
    items.reserve(kReplaced);
    for (const QString& text : texts)
      items.push_back(new QStandardItem(text));
    model.clear();
    model.appendColumn(items);
    Settle(state);
  }
  state.SetItemsProcessed(state.iterations() * kReplaced);
}

// Two columns: the set of entries through TableModel, and QStandardItemModel given a column of
// names and one of numbers.
void SetItemsTableModel(benchmark::State& state) {
  const auto first = Entries(kReplaced), second = Entries(kReplaced);
  auto set = std::make_shared<OrderedSet>();
  brackenmoor::qt::TableModel model(set, brackenmoor::platform::Type::Of<Entry>());
  const auto view = ViewOn(model);
  bool flip = false;
  for (auto _ : state) {
    set->SetItems(brackenmoor::platform::SpanEnumerable(flip ? first : second));
    flip = !flip;
    Settle(state);
  }
  state.SetItemsProcessed(state.iterations() * kReplaced);
}

// QStandardItemModel has no way to fill several columns of many rows at once: appendColumn
// beside 100,000 rows takes most of a second, sizing the model and setting each cell half a
// minute; a row at a time is its quickest.
void SetItemsQStandardItemModelTwoColumns(benchmark::State& state) {
  const QStringList texts = Texts(kReplaced);
  QStandardItemModel model;
  const auto view = ViewOn(model);
  for (auto _ : state) {
    model.clear();
    for (int i = 0; i < kReplaced; ++i) {
      auto* number = new QStandardItem;
      number->setData(i, Qt::DisplayRole);
      model.appendRow({new QStandardItem(texts[i]), number});
    }
    Settle(state);
  }
  state.SetItemsProcessed(state.iterations() * kReplaced);
}

void SetItemsLiveTableModel(benchmark::State& state) {
  std::vector<ObjectRef> first, second;
  for (int i = 0; i < kReplaced; ++i) {
    first.push_back(std::make_shared<LiveEntry>(Name(i), i));
    second.push_back(std::make_shared<LiveEntry>(Name(i), i));
  }
  auto set = std::make_shared<OrderedSet>();
  brackenmoor::qt::TableModel model(set, brackenmoor::platform::Type::Of<LiveEntry>());
  const auto view = ViewOn(model);
  bool flip = false;
  for (auto _ : state) {
    set->SetItems(brackenmoor::platform::SpanEnumerable(flip ? first : second));
    flip = !flip;
    Settle(state);
  }
  state.SetItemsProcessed(state.iterations() * kReplaced);
}

// --- One announced change, shown in several views ---------------------------------------------

constexpr int kShownRows = 1'000;

// An item of a set of 1,000 changed from code, with range(0) table models over the set, each in
// a view of its own; the views repaint between the timed changes.
void ChangeLiveEntry(benchmark::State& state) {
  auto set = std::make_shared<OrderedSet>();
  std::vector<ObjectRef> entries;
  for (int i = 0; i < kShownRows; ++i)
    entries.push_back(std::make_shared<LiveEntry>(Name(i), i));
  set->AddItems(brackenmoor::platform::SpanEnumerable(entries));
  std::vector<std::unique_ptr<brackenmoor::qt::TableModel>> models;
  std::vector<std::unique_ptr<QTableView>> views;
  for (int v = 0; v < state.range(0); ++v) {
    models.push_back(std::make_unique<brackenmoor::qt::TableModel>(
        set, brackenmoor::platform::Type::Of<LiveEntry>()));
    views.push_back(ViewOn(*models.back()));
  }
  auto& changed = static_cast<LiveEntry&>(*entries[3]);
  std::int32_t number = 0;
  for (auto _ : state) {
    changed.SetNumber(++number);
    Settle(state);
  }
}

// The same with QStandardItemModel: one setData, with range(0) views on the one model.
void ChangeQStandardItemModel(benchmark::State& state) {
  QStandardItemModel model;
  for (int i = 0; i < kShownRows; ++i) {
    auto* number = new QStandardItem;
    number->setData(i, Qt::DisplayRole);
    model.appendRow({new QStandardItem(QString::fromStdU16String(Name(i))), number});
  }
  std::vector<std::unique_ptr<QTableView>> views;
  for (int v = 0; v < state.range(0); ++v)
    views.push_back(ViewOn(model));
  const QModelIndex changed = model.index(3, 1);
  int number = 0;
  for (auto _ : state) {
    model.setData(changed, ++number, Qt::DisplayRole);
    Settle(state);
  }
}

// --- Single appends --------------------------------------------------------------------------

void AddOrderedSet(benchmark::State& state) {
  const auto items = Items(kAppended);
  auto set = std::make_shared<OrderedSet>();
  brackenmoor::qt::ListModel model(set);
  const auto view = ViewOn(model);
  for (auto _ : state) {
    for (const ObjectRef& item : items)
      set->Add(item);
    state.PauseTiming();
    set->Clear();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppended);
}

void AddTableModel(benchmark::State& state) {
  const auto entries = Entries(kAppended);
  auto set = std::make_shared<OrderedSet>();
  brackenmoor::qt::TableModel model(set, brackenmoor::platform::Type::Of<Entry>());
  const auto view = ViewOn(model);
  for (auto _ : state) {
    for (const ObjectRef& entry : entries)
      set->Add(entry);
    state.PauseTiming();
    set->Clear();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppended);
}

void AddQStandardItemModelTwoColumns(benchmark::State& state) {
  const QStringList texts = Texts(kAppended);
  QStandardItemModel model;
  const auto view = ViewOn(model);
  for (auto _ : state) {
    for (int i = 0; i < kAppended; ++i) {
      auto* number = new QStandardItem;
      number->setData(i, Qt::DisplayRole);
      model.appendRow({new QStandardItem(texts[i]), number});
    }
    state.PauseTiming();
    model.clear();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppended);
}

void AddQStandardItemModel(benchmark::State& state) {
  const QStringList texts = Texts(kAppended);
  QStandardItemModel model;
  const auto view = ViewOn(model);
  for (auto _ : state) {
    for (const QString& text : texts)
      model.appendRow(new QStandardItem(text));
    state.PauseTiming();
    model.clear();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppended);
}

void AddQStringListModel(benchmark::State& state) {
  const QStringList texts = Texts(kAppended);
  QStringListModel model;
  const auto view = ViewOn(model);
  for (auto _ : state) {
    for (const QString& text : texts) {
      const int row = model.rowCount();
      model.insertRow(row);
      model.setData(model.index(row), text);
    }
    state.PauseTiming();
    model.setStringList({});
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppended);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication application(qtArgc, argv);

  const std::string replaced = "/" + std::to_string(kReplaced);
  const std::string appended = "/" + std::to_string(kAppended);
  benchmark::RegisterBenchmark(("SetItems/OrderedSet+ListModel" + replaced).c_str(),
                               SetItemsOrderedSet)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems/OrderedSet-unbound" + replaced).c_str(),
                               SetItemsOrderedSetUnbound)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems/QStringListModel" + replaced).c_str(),
                               SetItemsQStringListModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems/QStandardItemModel" + replaced).c_str(),
                               SetItemsQStandardItemModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Add/OrderedSet+ListModel" + appended).c_str(), AddOrderedSet)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Add/QStandardItemModel" + appended).c_str(), AddQStandardItemModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Add/QStringListModel" + appended).c_str(), AddQStringListModel)
      ->Unit(benchmark::kMillisecond);

  benchmark::RegisterBenchmark(("SetItems2/OrderedSet+TableModel" + replaced).c_str(),
                               SetItemsTableModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems2/QStandardItemModel" + replaced).c_str(),
                               SetItemsQStandardItemModelTwoColumns)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems2/OrderedSet+TableModel-announcing" + replaced).c_str(),
                               SetItemsLiveTableModel)
      ->Unit(benchmark::kMillisecond);
  for (const int views : {1, 2, 8}) {
    benchmark::RegisterBenchmark("Change/Announced+TableModel", ChangeLiveEntry)
        ->Arg(views)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Change/QStandardItemModel", ChangeQStandardItemModel)
        ->Arg(views)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark(("Add2/OrderedSet+TableModel" + appended).c_str(), AddTableModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Add2/QStandardItemModel" + appended).c_str(),
                               AddQStandardItemModelTwoColumns)
      ->Unit(benchmark::kMillisecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  brackenmoor::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (!reporter.Ran())
    return 0;
  reporter.PrintGrouped("One column, models bound to a QTableView", 1, "OrderedSet+ListModel");
  reporter.PrintGrouped("Two columns, models bound to a QTableView", 1, "OrderedSet+TableModel");
  reporter.PrintComparisons(
      "Goals",
      {{"SetItems 100,000, bound vs unbound (one reset)",
        "SetItems/OrderedSet+ListModel" + replaced, "SetItems/OrderedSet-unbound" + replaced, 0.9},
       {"SetItems 100,000 vs QStandardItemModel::appendColumn",
        "SetItems/OrderedSet+ListModel" + replaced, "SetItems/QStandardItemModel" + replaced, 1.0},
       {"10,000 Adds vs QStandardItemModel::appendRow", "Add/OrderedSet+ListModel" + appended,
        "Add/QStandardItemModel" + appended, 1.0},
       {"SetItems 100,000, 2 columns vs QStandardItemModel",
        "SetItems2/OrderedSet+TableModel" + replaced, "SetItems2/QStandardItemModel" + replaced,
        1.0},
       {"10,000 Adds, 2 columns vs QStandardItemModel::appendRow",
        "Add2/OrderedSet+TableModel" + appended, "Add2/QStandardItemModel" + appended, 1.0}});
  reporter.PrintComparisons("Live edits (time ratio, announcing items over plain ones)",
                            {{"SetItems 100,000 announcing vs plain items, 2 columns",
                              "SetItems2/OrderedSet+TableModel-announcing" + replaced,
                              "SetItems2/OrderedSet+TableModel" + replaced, 1.3}},
                            brackenmoor::bench::RatioKind::kTimeRatio);
  reporter.PrintGrouped("One announced change, 1, 2 and 8 bound views", 1, "Announced+TableModel");
  return 0;
}
