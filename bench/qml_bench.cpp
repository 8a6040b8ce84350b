// The list model's roles against QStandardItemModel with the same roles: reading every role of
// 100,000 items (a display text and three properties: a text, an integer, a double), and
// replacing 100,000 items under a bound QML ListView whose delegates read the roles
// (OrderedSet::SetItems, one reset, against QStandardItemModel's clear and appendColumn),
// each replacement timed up to the view's next frame, in which the ListView makes the
// delegates of the rows it shows. Qt Quick draws in software on the offscreen platform. Prints
// the ratios after the runs.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardItemModel>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/qt/list_model.h"
#include "brackenmoor/qt/qml.h"
#include "ratio_reporter.h"

namespace {

using brackenmoor::common::OrderedSet;
using brackenmoor::platform::ObjectRef;
using brackenmoor::qt::ListModel;

// A registered item class of three properties, one role each.
class Star final : public brackenmoor::platform::Object {
 public:
  Star(std::u16string name, std::int32_t number, double magnitude)
      : _name(std::move(name)), _number(number), _magnitude(magnitude) {}
  const std::u16string& Name() const { return _name; }
  void SetName(std::u16string name) { _name = std::move(name); }
  std::int32_t Number() const { return _number; }
  double Magnitude() const { return _magnitude; }
  std::u16string ToString() const override { return _name; }

 private:
  std::u16string _name;
  std::int32_t _number;
  double _magnitude;
};

const brackenmoor::platform::TypeRegistration kStar{
    brackenmoor::platform::RegisterType<Star>()
        .Base<brackenmoor::platform::Object>()
        .Property(u"Name", &Star::Name, &Star::SetName)
        .Property(u"Number", &Star::Number)
        .Property(u"Magnitude", &Star::Magnitude)};

constexpr int kItems = 100'000;
// The peer's roles: the same numbers and names as the list model's.
constexpr int kNameRole = ListModel::ItemRole + 1;
constexpr int kNumberRole = ListModel::ItemRole + 2;
constexpr int kMagnitudeRole = ListModel::ItemRole + 3;
constexpr int kRoles[] = {Qt::DisplayRole, kNameRole, kNumberRole, kMagnitudeRole};

std::u16string Name(int i) {
  const std::string digits = std::to_string(i);
  return u"star " + std::u16string(digits.begin(), digits.end());
}

std::vector<ObjectRef> Stars(int count) {
  std::vector<ObjectRef> stars;
  stars.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    stars.push_back(std::make_shared<Star>(Name(i), i, i * 0.01));
  return stars;
}

QList<QStandardItem*> StandardItems(int count) {
  QList<QStandardItem*> items;
  items.reserve(count);
  for (int i = 0; i < count; ++i) {
    const QString name = QString::fromStdU16String(Name(i));
    auto* item = new QStandardItem(name);
    item->setData(name, kNameRole);
    item->setData(i, kNumberRole);
    item->setData(i * 0.01, kMagnitudeRole);
    items.push_back(item);
  }
  return items;
}

std::unique_ptr<QStandardItemModel> StandardModel() {
  auto model = std::make_unique<QStandardItemModel>();
  model->setItemRoleNames({{Qt::DisplayRole, "display"},
                           {kNameRole, "Name"},
                           {kNumberRole, "Number"},
                           {kMagnitudeRole, "Magnitude"}});
  return model;
}

// --- Reading every role ----------------------------------------------------------------------

void ReadAll(benchmark::State& state, const QAbstractItemModel& model) {
  for (auto _ : state) {
    for (int row = 0; row < kItems; ++row) {
      const QModelIndex index = model.index(row, 0);
      for (const int role : kRoles)
        benchmark::DoNotOptimize(model.data(index, role));
    }
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void ReadListModel(benchmark::State& state) {
  const auto stars = Stars(kItems);
  auto set = std::make_shared<OrderedSet>();
  set->AddItems(brackenmoor::platform::SpanEnumerable(stars));
  ListModel model(set, brackenmoor::platform::Type::Of<Star>());
  if (model.Role(u"Magnitude") != kMagnitudeRole)
    state.SkipWithError("the list model's roles are not the peer's");
  ReadAll(state, model);
}

void ReadQStandardItemModel(benchmark::State& state) {
  const auto model = StandardModel();
  model->appendColumn(StandardItems(kItems));
  ReadAll(state, *model);
}

// --- Replacing every item under a QML ListView -----------------------------------------------

constexpr char kListQml[] = R"(
import QtQuick

Window {
    required property var stars
    width: 400; height: 600
    visible: true
    ListView {
        anchors.fill: parent
        model: stars
        delegate: Text { text: model.Name + " " + model.Number + " " + model.Magnitude }
    }
}
)";

// A QML window whose ListView shows `model`.
class View {
 public:
  explicit View(QAbstractItemModel& model) {
    _engine.setInitialProperties({{"stars", QVariant::fromValue(static_cast<QObject*>(&model))}});
    _engine.loadData(kListQml);
    if (!_engine.rootObjects().isEmpty())
      _window = qobject_cast<QQuickWindow*>(_engine.rootObjects().front());
  }
  bool Loaded() const { return _window != nullptr; }
  // The view's next frame: what is queued, then the polish that lays the list out (and makes
  // the delegates) and the drawing.
  void Frame() const {
    QCoreApplication::processEvents();
    static_cast<void>(_window->grabWindow());
  }

 private:
  QQmlApplicationEngine _engine;
  QQuickWindow* _window = nullptr;
};

void SetItemsListModel(benchmark::State& state) {
  const auto first = Stars(kItems), second = Stars(kItems);
  auto set = std::make_shared<OrderedSet>();
  ListModel model(set, brackenmoor::platform::Type::Of<Star>());
  View view(model);
  if (!view.Loaded()) {
    state.SkipWithError("the QML did not load");
    return;
  }
  view.Frame();
  bool flip = false;
  for (auto _ : state) {
    set->SetItems(brackenmoor::platform::SpanEnumerable(flip ? first : second));
    flip = !flip;
    view.Frame();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

// The peer's items are made untimed: the list model's are made before the loop too.
void SetItemsQStandardItemModel(benchmark::State& state) {
  const auto model = StandardModel();
  View view(*model);
  if (!view.Loaded()) {
    state.SkipWithError("the QML did not load");
    return;
  }
  view.Frame();
  for (auto _ : state) {
    state.PauseTiming();
    auto items = StandardItems(kItems);
    state.ResumeTiming();
    model->clear();
    model->appendColumn(items);
    view.Frame();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  brackenmoor::qt::RegisterQmlTypes();

  const std::string items = std::string("/").append(std::to_string(kItems));
  benchmark::RegisterBenchmark(("ReadRoles/OrderedSet+ListModel" + items).c_str(), ReadListModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("ReadRoles/QStandardItemModel" + items).c_str(),
                               ReadQStandardItemModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItemsQml/OrderedSet+ListModel" + items).c_str(),
                               SetItemsListModel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SetItemsQml/QStandardItemModel" + items).c_str(),
                               SetItemsQStandardItemModel)
      ->Unit(benchmark::kMillisecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  brackenmoor::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (!reporter.Ran())
    return 0;
  reporter.PrintComparisons(
      "Roles in QML",
      {{"4 roles of 100,000 items vs QStandardItemModel", "ReadRoles/OrderedSet+ListModel" + items,
        "ReadRoles/QStandardItemModel" + items},
       {"ListView SetItems 100,000 vs QStandardItemModel",
        "SetItemsQml/OrderedSet+ListModel" + items, "SetItemsQml/QStandardItemModel" + items}});
  return 0;
}
