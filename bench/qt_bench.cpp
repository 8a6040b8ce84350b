// The Qt models against the models a user would otherwise write, each bound to the same kind of
// view: a hand-written QAbstractTableModel over a std::vector of structs (a text and a number)
// and a hand-written QAbstractListModel over a std::vector of texts, beside Qt's own
// QStandardItemModel and QStringListModel. Reading: data(index, DisplayRole) of every cell of
// 100,000 rows, and the same followed by toString() as a delegate does. Replacing 100,000 items
// at once (OrderedSet::SetItems, one reset, against the hand-written models' reset with a
// duplicate check through a QSet of the name, QStandardItemModel and, as a floor,
// QStringListModel::setStringList of a shared list), the view's repaint after it timed with it,
// since every model pays it. 10,000 single appends (OrderedSet::Add, one row insertion each,
// against beginInsertRows/push_back/endInsertRows, QStandardItemModel::appendRow and
// QStringListModel's insertRow + setData). Live edits: the same replacement with items that
// announce their changes (each row's item watched), and one announced change of an item shown
// in 1, 2 and 8 bound views against QStandardItemModel::setData with as many views. Prints the
// ratios after the runs.
#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QSet>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QtGlobal>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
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

// As a namespace-scope object it registers Entry before main runs, so the type is known when the
// table benchmarks ask for Type::Of<Entry>(). Name has a getter and a setter, Number a getter
// alone.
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

// The loops and the run names built in main both use these two counts, so a change here carries
// through to the lookups of the results.
constexpr int kReplaced = 100'000;
constexpr int kAppended = 10'000;

// Gives a different text for each number, such as "item 42" for 42. The digits are ASCII, so they
// can be widened one by one.
std::u16string Name(int i) {
  const std::string digits = std::to_string(i);
  return u"item " + std::u16string(digits.begin(), digits.end());
}

// Each call boxes its texts anew: two calls with the same count give equal texts in separate
// objects.
std::vector<ObjectRef> Items(int count) {
  std::vector<ObjectRef> items;
  items.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    items.push_back(Box(Name(i)));
  return items;
}

template <class Item = Entry>
std::vector<ObjectRef> Entries(int count) {
  std::vector<ObjectRef> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    entries.push_back(std::make_shared<Item>(Name(i), i));
  return entries;
}

QStringList Texts(int count) {
  QStringList texts;
  texts.reserve(count);
  for (int i = 0; i < count; ++i)
    texts.push_back(QString::fromStdU16String(Name(i)));
  return texts;
}

// --- The models a user would otherwise write ------------------------------------------------

struct Row {
  QString name;
  int number;
};

std::vector<Row> Rows(int count) {
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    rows.push_back({QString::fromStdU16String(Name(i)), i});
  return rows;
}

// A table model over a vector of structs, the way it is written by hand.
class HandTableModel final : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 2;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
      return {};
    const Row& row = _rows[static_cast<std::size_t>(index.row())];
    return index.column() == 0 ? QVariant(row.name) : QVariant(row.number);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
      return section == 0 ? QStringLiteral("Name") : QStringLiteral("Number");
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  // Every row of `rows` whose name is not taken by a row before it.
  void SetRows(const std::vector<Row>& rows) {
    beginResetModel();
    _rows.clear();
    _rows.reserve(rows.size());
    QSet<QString> names;
    names.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows) {
      const qsizetype before = names.size();
      names.insert(row.name);
      if (names.size() != before)
        _rows.push_back(row);
    }
    _names = std::move(names);
    endResetModel();
  }
  void Add(const Row& row) {
    const int at = static_cast<int>(_rows.size());
    beginInsertRows({}, at, at);
    _rows.push_back(row);
    endInsertRows();
  }
  // Add, of a row whose name is not taken yet, as a set does.
  void AddNew(const Row& row) {
    const qsizetype before = _names.size();
    _names.insert(row.name);
    if (_names.size() != before)
      Add(row);
  }
  void Clear() {
    beginResetModel();
    _rows.clear();
    _names.clear();
    endResetModel();
  }

 private:
  std::vector<Row> _rows;
  QSet<QString> _names;  // of the rows, for AddNew
};

// A list model over a vector of texts, the way it is written by hand.
class HandListModel final : public QAbstractListModel {
 public:
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(_texts.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
      return {};
    return _texts[static_cast<std::size_t>(index.row())];
  }
  // Every text of `texts` not given before.
  void SetTexts(const QStringList& texts) {
    beginResetModel();
    _texts.clear();
    _texts.reserve(static_cast<std::size_t>(texts.size()));
    QSet<QString> seen;
    seen.reserve(texts.size());
    for (const QString& text : texts) {
      const qsizetype before = seen.size();
      seen.insert(text);
      if (seen.size() != before)
        _texts.push_back(text);
    }
    _seen = std::move(seen);
    endResetModel();
  }
  void Add(const QString& text) {
    const int at = static_cast<int>(_texts.size());
    beginInsertRows({}, at, at);
    _texts.push_back(text);
    endInsertRows();
  }
  // Add, of a text not given yet, as a set does.
  void AddNew(const QString& text) {
    const qsizetype before = _seen.size();
    _seen.insert(text);
    if (_seen.size() != before)
      Add(text);
  }
  void Clear() {
    beginResetModel();
    _texts.clear();
    _seen.clear();
    endResetModel();
  }

 private:
  std::vector<QString> _texts;
  QSet<QString> _seen;  // the texts, for AddNew
};

// The same two models over data kept as the library's items keep theirs (a name in a
// std::u16string), showing the texts that TableModel and ListModel show: each read makes its
// text. What a model over such data costs at least, whatever else it does.
struct TextRow {
  std::u16string name;
  int number;
};

class HandTextTableModel final : public QAbstractTableModel {
 public:
  explicit HandTextTableModel(int count) {
    _rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      _rows.push_back({Name(i), i});
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 2;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
      return {};
    const TextRow& row = _rows[static_cast<std::size_t>(index.row())];
    return index.column() == 0 ? QString::fromStdU16String(row.name) : QString::number(row.number);
  }

 private:
  std::vector<TextRow> _rows;
};

class HandTextListModel final : public QAbstractListModel {
 public:
  explicit HandTextListModel(int count) {
    _texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      _texts.push_back(Name(i));
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(_texts.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
      return {};
    return QString::fromStdU16String(_texts[static_cast<std::size_t>(index.row())]);
  }

 private:
  std::vector<std::u16string> _texts;
};

// A table view bound to `model`, shown on the offscreen platform; its paints run between the
// timed parts.
std::unique_ptr<QTableView> ViewOn(QAbstractItemModel& model) {
  // setModel does not give the view ownership of the model. The callers declare the view after the
  // model, so the view is destroyed first and never outlives what it shows.
  auto view = std::make_unique<QTableView>();
  view->setModel(&model);
  view->resize(400, 300);
  view->show();
  // Lets the show and the first layout and paint happen here, before the caller's timed loop
  // starts.
  QCoreApplication::processEvents();
  return view;
}

// The repaint that follows a change, timed with it: every model pays it, and a change that costs
// less than its repaint (a shared string list) would otherwise be run for minutes.
void Paint() {
  QCoreApplication::processEvents();
}

// The repaint after one change of a cell, left out of the time: it costs far more than the
// change, and runs as often.
void Settle(benchmark::State& state) {
  state.PauseTiming();
  QCoreApplication::processEvents();
  state.ResumeTiming();
}

// --- Reading every cell -----------------------------------------------------------------------

constexpr int kRead = 100'000;

// data(index, DisplayRole) of every cell of `model`, as a view asks for it, and with `toString`
// the text made of it, as a delegate does.
[[gnu::noinline]] void ReadEveryCell(const QAbstractItemModel& model, bool toString) {
  const int rows = model.rowCount(), columns = model.columnCount();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      QVariant value = model.data(model.index(row, column), Qt::DisplayRole);
      if (toString) {
        QString text = value.toString();
        benchmark::DoNotOptimize(text);
      } else {
        benchmark::DoNotOptimize(value);
      }
    }
  }
}

// ReadEveryCell, timed per cell. Each row is read once first, untimed, as a view's first paint
// reads it (a bound model watches a row from its first read on), so that the time is the one of
// every later paint, and a run of one iteration (under callgrind) measures that too.
void ReadCells(benchmark::State& state, const QAbstractItemModel& model, bool toString) {
  for (int row = 0; row < model.rowCount(); ++row)
    benchmark::DoNotOptimize(model.data(model.index(row, 0), Qt::DisplayRole));
  for (auto _ : state)
    ReadEveryCell(model, toString);
  state.counters["per cell"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * model.rowCount() * model.columnCount(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ReadTableModel(benchmark::State& state, bool toString) {
  auto set = std::make_shared<OrderedSet>();
  set->AddItems(brackenmoor::platform::SpanEnumerable(Entries(kRead)));
  brackenmoor::qt::TableModel model(set, brackenmoor::platform::Type::Of<Entry>());
  ReadCells(state, model, toString);
}

void ReadHandTableModel(benchmark::State& state, bool toString) {
  HandTableModel model;
  model.SetRows(Rows(kRead));
  ReadCells(state, model, toString);
}

void ReadHandTextTableModel(benchmark::State& state, bool toString) {
  const HandTextTableModel model(kRead);
  ReadCells(state, model, toString);
}

void ReadQStandardItemModel(benchmark::State& state, bool toString) {
  QStandardItemModel model;
  for (const Row& row : Rows(kRead)) {
    auto* number = new QStandardItem;
    number->setData(row.number, Qt::DisplayRole);
    model.appendRow({new QStandardItem(row.name), number});
  }
  ReadCells(state, model, toString);
}

void ReadListModel(benchmark::State& state, bool toString) {
  auto set = std::make_shared<OrderedSet>();
  set->AddItems(brackenmoor::platform::SpanEnumerable(Items(kRead)));
  brackenmoor::qt::ListModel model(set);
  ReadCells(state, model, toString);
}

void ReadHandListModel(benchmark::State& state, bool toString) {
  HandListModel model;
  model.SetTexts(Texts(kRead));
  ReadCells(state, model, toString);
}

void ReadHandTextListModel(benchmark::State& state, bool toString) {
  const HandTextListModel model(kRead);
  ReadCells(state, model, toString);
}

void ReadQStandardItemModelList(benchmark::State& state, bool toString) {
  QStandardItemModel model;
  QList<QStandardItem*> items;
  for (const QString& text : Texts(kRead))
    items.push_back(new QStandardItem(text));
  model.appendColumn(items);
  ReadCells(state, model, toString);
}

// --- Replacing every item --------------------------------------------------------------------

// How a replacement's repaint is timed: with it (what the user waits for), left out (what the
// model adds to the replacement itself; the replacement costs far more than a pause), or not at
// all (no view).
enum class Repaint { kTimed, kUntimed, kNone };

// Times `replace(flip)`, which puts one of two sequences of kReplaced items in, in turns.
template <class Replace>
void TimeReplacements(benchmark::State& state, Replace replace, Repaint repaint = Repaint::kTimed) {
  bool flip = false;
  for (auto _ : state) {
    replace(flip);
    flip = !flip;
    if (repaint == Repaint::kTimed)
      Paint();
    else if (repaint == Repaint::kUntimed)
      Settle(state);
  }
  state.SetItemsProcessed(state.iterations() * kReplaced);
}

void SetItemsOrderedSet(benchmark::State& state, Repaint repaint) {
  const auto first = Items(kReplaced), second = Items(kReplaced);
  auto set = std::make_shared<OrderedSet>();
  brackenmoor::qt::ListModel model(set);
  const auto view = ViewOn(model);
  TimeReplacements(
      state,
      [&](bool flip) {
        set->SetItems(brackenmoor::platform::SpanEnumerable(flip ? first : second));
      },
      repaint);
}

// The same replacement with no model bound: what the model adds is the difference.
void SetItemsOrderedSetUnbound(benchmark::State& state) {
  const auto first = Items(kReplaced), second = Items(kReplaced);
  OrderedSet set;
  TimeReplacements(
      state,
      [&](bool flip) {
        set.SetItems(brackenmoor::platform::SpanEnumerable(flip ? first : second));
      },
      Repaint::kNone);
}

void SetItemsHandListModel(benchmark::State& state) {
  const QStringList first = Texts(kReplaced), second = Texts(kReplaced);
  HandListModel model;
  const auto view = ViewOn(model);
  TimeReplacements(state, [&](bool flip) { model.SetTexts(flip ? first : second); });
}

// A floor rather than a peer: the string list is shared, not copied, and no item is checked for
// duplicates.
void SetItemsQStringListModel(benchmark::State& state) {
  const QStringList first = Texts(kReplaced), second = Texts(kReplaced);
  QStringListModel model;
  const auto view = ViewOn(model);
  TimeReplacements(state, [&](bool flip) { model.setStringList(flip ? first : second); });
}

void SetItemsQStandardItemModel(benchmark::State& state) {
  const QStringList texts = Texts(kReplaced);
  QStandardItemModel model;
  const auto view = ViewOn(model);
  TimeReplacements(state, [&](bool) {
    QList<QStandardItem*> items;
    items.reserve(kReplaced);
    for (const QString& text : texts)
      items.push_back(new QStandardItem(text));
    model.clear();
    model.appendColumn(items);
  });
}

// Two columns: a set of `Item`s through TableModel.
template <class Item>
void SetItemsTableModelOf(benchmark::State& state) {
  const auto first = Entries<Item>(kReplaced), second = Entries<Item>(kReplaced);
  auto set = std::make_shared<OrderedSet>();
  brackenmoor::qt::TableModel model(set, brackenmoor::platform::Type::Of<Item>());
  const auto view = ViewOn(model);
  TimeReplacements(state, [&](bool flip) {
    set->SetItems(brackenmoor::platform::SpanEnumerable(flip ? first : second));
  });
}

// The hand-written table model's replacement, a duplicate check through a QSet of the names.
void SetItemsHandTableModel(benchmark::State& state) {
  const auto first = Rows(kReplaced), second = Rows(kReplaced);
  HandTableModel model;
  const auto view = ViewOn(model);
  TimeReplacements(state, [&](bool flip) { model.SetRows(flip ? first : second); });
}

// QStandardItemModel has no way to fill several columns of many rows at once: appendColumn
// beside 100,000 rows takes most of a second, sizing the model and setting each cell half a
// minute; a row at a time is its quickest.
void SetItemsQStandardItemModelTwoColumns(benchmark::State& state) {
  const QStringList texts = Texts(kReplaced);
  QStandardItemModel model;
  const auto view = ViewOn(model);
  TimeReplacements(state, [&](bool) {
    model.clear();
    for (int i = 0; i < kReplaced; ++i) {
      auto* number = new QStandardItem;
      number->setData(i, Qt::DisplayRole);
      model.appendRow({new QStandardItem(texts[i]), number});
    }
  });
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

// Times `add()`, which appends kAppended items one at a time; `clear()` then empties the model
// and the view catches up, untimed.
template <class Add, class Clear>
void TimeAppends(benchmark::State& state, Add add, Clear clear) {
  for (auto _ : state) {
    add();
    state.PauseTiming();
    clear();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppended);
}

// Single Adds of `items` into `set`, bound through `model`.
void AddToBoundSet(benchmark::State& state, OrderedSet& set, QAbstractItemModel& model,
                   const std::vector<ObjectRef>& items) {
  const auto view = ViewOn(model);
  TimeAppends(
      state,
      [&] {
        for (const ObjectRef& item : items)
          set.Add(item);
      },
      [&] { set.Clear(); });
}

void AddOrderedSet(benchmark::State& state) {
  auto set = std::make_shared<OrderedSet>();
  brackenmoor::qt::ListModel model(set);
  AddToBoundSet(state, *set, model, Items(kAppended));
}

void AddTableModel(benchmark::State& state) {
  auto set = std::make_shared<OrderedSet>();
  brackenmoor::qt::TableModel model(set, brackenmoor::platform::Type::Of<Entry>());
  AddToBoundSet(state, *set, model, Entries(kAppended));
}

// The hand-written models' single appends, with the duplicate check of a set (`checked`) or
// without.
void AddHandTableModel(benchmark::State& state, bool checked) {
  const auto rows = Rows(kAppended);
  HandTableModel model;
  const auto view = ViewOn(model);
  TimeAppends(
      state,
      [&] {
        for (const Row& row : rows)
          checked ? model.AddNew(row) : model.Add(row);
      },
      [&] { model.Clear(); });
}

void AddHandListModel(benchmark::State& state, bool checked) {
  const QStringList texts = Texts(kAppended);
  HandListModel model;
  const auto view = ViewOn(model);
  TimeAppends(
      state,
      [&] {
        for (const QString& text : texts)
          checked ? model.AddNew(text) : model.Add(text);
      },
      [&] { model.Clear(); });
}

void AddQStandardItemModelTwoColumns(benchmark::State& state) {
  const QStringList texts = Texts(kAppended);
  QStandardItemModel model;
  const auto view = ViewOn(model);
  TimeAppends(
      state,
      [&] {
        for (int i = 0; i < kAppended; ++i) {
          auto* number = new QStandardItem;
          number->setData(i, Qt::DisplayRole);
          model.appendRow({new QStandardItem(texts[i]), number});
        }
      },
      [&] { model.clear(); });
}

void AddQStandardItemModel(benchmark::State& state) {
  const QStringList texts = Texts(kAppended);
  QStandardItemModel model;
  const auto view = ViewOn(model);
  TimeAppends(
      state,
      [&] {
        for (const QString& text : texts)
          model.appendRow(new QStandardItem(text));
      },
      [&] { model.clear(); });
}

void AddQStringListModel(benchmark::State& state) {
  const QStringList texts = Texts(kAppended);
  QStringListModel model;
  const auto view = ViewOn(model);
  TimeAppends(
      state,
      [&] {
        for (const QString& text : texts) {
          const int row = model.rowCount();
          model.insertRow(row);
          model.setData(model.index(row), text);
        }
      },
      [&] { model.setStringList({}); });
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication application(qtArgc, argv);

  const std::string replaced = "/" + std::to_string(kReplaced);
  const std::string appended = "/" + std::to_string(kAppended);
  const std::string read = "/" + std::to_string(kRead);
  const struct {
    const char* name;
    void (*run)(benchmark::State&, bool);
  } readers[] = {{"TableModel", ReadTableModel},
                 {"HandTableModel", ReadHandTableModel},
                 {"HandTextTableModel", ReadHandTextTableModel},
                 {"QStandardItemModel", ReadQStandardItemModel},
                 {"ListModel", ReadListModel},
                 {"HandListModel", ReadHandListModel},
                 {"HandTextListModel", ReadHandTextListModel},
                 {"QStandardItemModel1", ReadQStandardItemModelList}};
  for (const bool toString : {false, true}) {
    for (const auto& reader : readers) {
      const bool list = std::string_view(reader.name).find("List") != std::string_view::npos ||
                        std::string_view(reader.name) == "QStandardItemModel1";
      const std::string name = std::string(list ? "ListRead" : "Read") +
                               (toString ? "+toString/" : "/") + reader.name + read;
      benchmark::RegisterBenchmark(name.c_str(), [run = reader.run,
                                                  toString](benchmark::State& state) {
        run(state, toString);
      })->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark(("SetItems/OrderedSet+ListModel" + replaced).c_str(),
                               SetItemsOrderedSet, Repaint::kTimed)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems/OrderedSet+ListModel-unpainted" + replaced).c_str(),
                               SetItemsOrderedSet, Repaint::kUntimed)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems/OrderedSet-unbound" + replaced).c_str(),
                               SetItemsOrderedSetUnbound)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems/HandListModel" + replaced).c_str(), SetItemsHandListModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems/QStringListModel" + replaced).c_str(),
                               SetItemsQStringListModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems/QStandardItemModel" + replaced).c_str(),
                               SetItemsQStandardItemModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Add/OrderedSet+ListModel" + appended).c_str(), AddOrderedSet)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Add/HandListModel" + appended).c_str(), AddHandListModel, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Add/HandListModel-checked" + appended).c_str(), AddHandListModel,
                               true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Add/QStandardItemModel" + appended).c_str(), AddQStandardItemModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Add/QStringListModel" + appended).c_str(), AddQStringListModel)
      ->Unit(benchmark::kMillisecond);

  benchmark::RegisterBenchmark(("SetItems2/OrderedSet+TableModel" + replaced).c_str(),
                               SetItemsTableModelOf<Entry>)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems2/HandTableModel" + replaced).c_str(),
                               SetItemsHandTableModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems2/QStandardItemModel" + replaced).c_str(),
                               SetItemsQStandardItemModelTwoColumns)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItems2/OrderedSet+TableModel-announcing" + replaced).c_str(),
                               SetItemsTableModelOf<LiveEntry>)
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
  benchmark::RegisterBenchmark(("Add2/HandTableModel" + appended).c_str(), AddHandTableModel, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Add2/HandTableModel-checked" + appended).c_str(),
                               AddHandTableModel, true)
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
  reporter.PrintGrouped("Reading every cell of a table", 1, "TableModel");
  reporter.PrintGrouped("Reading every row of a list", 1, "ListModel");
  reporter.PrintGrouped("One column, models bound to a QTableView", 1, "OrderedSet+ListModel");
  reporter.PrintGrouped("Two columns, models bound to a QTableView", 1, "OrderedSet+TableModel");
  reporter.PrintComparisons(
      "Goals",
      {{"SetItems 100,000, bound vs unbound (one reset, repaint untimed)",
        "SetItems/OrderedSet+ListModel-unpainted" + replaced,
        "SetItems/OrderedSet-unbound" + replaced, 0.9},
       {"SetItems 100,000 vs QStandardItemModel::appendColumn",
        "SetItems/OrderedSet+ListModel" + replaced, "SetItems/QStandardItemModel" + replaced, 1.0},
       {"10,000 Adds vs QStandardItemModel::appendRow", "Add/OrderedSet+ListModel" + appended,
        "Add/QStandardItemModel" + appended, 1.0},
       {"SetItems 100,000, 2 columns vs QStandardItemModel",
        "SetItems2/OrderedSet+TableModel" + replaced, "SetItems2/QStandardItemModel" + replaced,
        1.0},
       {"10,000 Adds, 2 columns vs QStandardItemModel::appendRow",
        "Add2/OrderedSet+TableModel" + appended, "Add2/QStandardItemModel" + appended, 1.0}});
  const auto against = [&](const std::string& label, const std::string& group,
                           const std::string& size, const char* ours, const char* theirs,
                           double goal) -> brackenmoor::bench::Comparison {
    return {label, group + "/" + ours + size, group + "/" + theirs + size, goal};
  };
  const double none = std::numeric_limits<double>::quiet_NaN();
  reporter.PrintComparisons(
      "Goals against the models written by hand",
      {against("data() per cell, table", "Read", read, "TableModel", "HandTableModel", 1.5),
       against("data() per cell, table vs QStandardItemModel", "Read", read, "TableModel",
               "QStandardItemModel", none),
       against("data()+toString() per cell, table", "Read+toString", read, "TableModel",
               "HandTableModel", 1.3),
       against("data()+toString() per cell, table vs QStandardItemModel", "Read+toString", read,
               "TableModel", "QStandardItemModel", none),
       against("data() per cell, table vs texts made per read", "Read", read, "TableModel",
               "HandTextTableModel", none),
       against("data()+toString() per cell, table vs texts made per read", "Read+toString", read,
               "TableModel", "HandTextTableModel", none),
       against("data() per row, list", "ListRead", read, "ListModel", "HandListModel", 1.5),
       against("data()+toString() per row, list", "ListRead+toString", read, "ListModel",
               "HandListModel", 1.3),
       against("data() per row, list vs texts made per read", "ListRead", read, "ListModel",
               "HandTextListModel", none),
       against("data()+toString() per row, list vs texts made per read", "ListRead+toString", read,
               "ListModel", "HandTextListModel", none),
       against("SetItems 100,000, table (QSet duplicate check)", "SetItems2", replaced,
               "OrderedSet+TableModel", "HandTableModel", 1.0),
       against("SetItems 100,000, list (QSet duplicate check)", "SetItems", replaced,
               "OrderedSet+ListModel", "HandListModel", 1.0),
       against("10,000 Adds, table", "Add2", appended, "OrderedSet+TableModel", "HandTableModel",
               1.2),
       against("10,000 Adds, list", "Add", appended, "OrderedSet+ListModel", "HandListModel", 1.2),
       against("10,000 Adds, table vs a QSet duplicate check", "Add2", appended,
               "OrderedSet+TableModel", "HandTableModel-checked", none),
       against("10,000 Adds, list vs a QSet duplicate check", "Add", appended,
               "OrderedSet+ListModel", "HandListModel-checked", none)},
      brackenmoor::bench::RatioKind::kTimeRatio);
  reporter.PrintComparisons("Live edits (time ratio, announcing items over plain ones)",
                            {{"SetItems 100,000 announcing vs plain items, 2 columns",
                              "SetItems2/OrderedSet+TableModel-announcing" + replaced,
                              "SetItems2/OrderedSet+TableModel" + replaced, 1.3}},
                            brackenmoor::bench::RatioKind::kTimeRatio);
  reporter.PrintGrouped("One announced change, 1, 2 and 8 bound views", 1, "Announced+TableModel");
  return 0;
}
