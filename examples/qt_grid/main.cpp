// qt_grid: a window with two views of one set of planets, an OrderedSet of a registered class
// shown through brackenmoor::qt::TableModel and, beside it, brackenmoor::qt::ListModel, and
// buttons that add, remove and replace the planets and change one from code. The planets
// announce their changes, so an edit in either view, or in code, shows in both at once.
//
//   build/default/bin/qt_grid                          a window on the desktop
//   build/default/bin/qt_grid --screenshot grid.png    draws the window into grid.png and ends
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/platform/component_model/notify_property_changed.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/qt/list_model.h"
#include "brackenmoor/qt/table_model.h"

namespace {

using brackenmoor::platform::ObjectRef;

/// A planet: its name and moons may be edited in the grid, its distance from the sun (in
/// astronomical units) is read-only. Its registration makes its setters announce their
/// changes; DiscoverMoon, a change made from code, announces its own.
class Planet final : public brackenmoor::platform::NotifyPropertyChangedBase {
 public:
  Planet(std::u16string name, double distance, std::int32_t moons)
      : _name(std::move(name)), _distance(distance), _moons(moons) {}

  const std::u16string& Name() const { return _name; }
  void SetName(std::u16string name) { _name = std::move(name); }
  double Distance() const { return _distance; }
  std::int32_t Moons() const { return _moons; }
  void SetMoons(std::int32_t moons) { _moons = moons; }
  void DiscoverMoon() { SetProperty(_moons, _moons + 1, u"Moons"); }
  std::u16string ToString() const override {
    return _name + u" (" + brackenmoor::platform::ToString(brackenmoor::platform::Box(_moons)) +
           u" moons)";
  }

 private:
  std::u16string _name;
  double _distance;
  std::int32_t _moons;
};

const brackenmoor::platform::TypeRegistration kPlanet{
    brackenmoor::platform::RegisterType<Planet>()
        .Base<brackenmoor::platform::NotifyPropertyChangedBase>()
        .NotifiesPropertyChanges()
        .Property(u"Name", &Planet::Name, &Planet::SetName)
        .Property(u"Distance", &Planet::Distance)
        .Property(u"Moons", &Planet::Moons, &Planet::SetMoons)};

std::vector<ObjectRef> InnerPlanets() {
  return {std::make_shared<Planet>(u"Mercury", 0.39, 0),
          std::make_shared<Planet>(u"Venus", 0.72, 0), std::make_shared<Planet>(u"Earth", 1.0, 1),
          std::make_shared<Planet>(u"Mars", 1.52, 2)};
}

std::vector<ObjectRef> OuterPlanets() {
  return {std::make_shared<Planet>(u"Jupiter", 5.2, 95),
          std::make_shared<Planet>(u"Saturn", 9.54, 146),
          std::make_shared<Planet>(u"Uranus", 19.2, 28),
          std::make_shared<Planet>(u"Neptune", 30.1, 16)};
}

/// The window: the grid and a list of the same planets, a line that counts them, and the
/// buttons.
class GridWindow final : public QWidget {
 public:
  GridWindow() : _planets(std::make_shared<brackenmoor::common::OrderedSet>()) {
    _planets->AddItems(brackenmoor::platform::SpanEnumerable(InnerPlanets()));
    _model = std::make_unique<brackenmoor::qt::TableModel>(
        _planets, brackenmoor::platform::Type::Of<Planet>());
    _listModel = std::make_unique<brackenmoor::qt::ListModel>(_planets);

    setWindowTitle("Planets");
    _view.setModel(_model.get());
    _view.setSelectionBehavior(QAbstractItemView::SelectRows);
    _view.horizontalHeader()->setStretchLastSection(true);
    _view.setColumnWidth(0, 140);
    _list.setModel(_listModel.get());

    auto* buttons = new QHBoxLayout;
    for (auto [text, action] :
         {std::pair{"Add", &GridWindow::Add}, std::pair{"Remove", &GridWindow::Remove},
          std::pair{"Replace", &GridWindow::Replace},
          std::pair{"Discover a moon", &GridWindow::DiscoverMoon}}) {
      auto* button = new QPushButton(text, this);
      button->setObjectName(text);
      connect(button, &QPushButton::clicked, this, action);
      buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(&_count);

    auto* views = new QHBoxLayout;
    views->addWidget(&_view, 3);
    views->addWidget(&_list, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(views);
    layout->addLayout(buttons);
    connect(_model.get(), &QAbstractItemModel::rowsInserted, this, &GridWindow::Count);
    connect(_model.get(), &QAbstractItemModel::rowsRemoved, this, &GridWindow::Count);
    connect(_model.get(), &QAbstractItemModel::modelReset, this, &GridWindow::Count);
    Count();
    resize(720, 300);
  }
  ~GridWindow() override {
    _view.setModel(nullptr);
    _list.setModel(nullptr);
  }

  /// Adds a dwarf planet, one more each time.
  void Add() {
    static const char16_t* const names[] = {u"Ceres", u"Pluto", u"Haumea", u"Makemake", u"Eris"};
    static const double distances[] = {2.77, 39.5, 43.1, 45.8, 67.7};
    const std::size_t next = _added++ % std::size(names);
    _planets->Add(std::make_shared<Planet>(names[next], distances[next], 0));
  }
  /// Removes the selected planets, or the last one when none is selected.
  void Remove() {
    auto rows = _view.selectionModel()->selectedRows();
    if (rows.isEmpty() && _model->rowCount() > 0)
      rows.push_back(_model->index(_model->rowCount() - 1, 0));
    std::sort(rows.begin(), rows.end());
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
      _model->removeRow(row->row());
  }
  /// Gives the selected planet, or the first, one more moon: a change from code, which both
  /// views show.
  void DiscoverMoon() {
    const auto rows = _view.selectionModel()->selectedRows();
    const int row = rows.isEmpty() ? 0 : rows.front().row();
    if (row < _planets->Count())
      std::static_pointer_cast<Planet>(_planets->Item(row))->DiscoverMoon();
  }
  /// Replaces every planet: the inner ones by the outer ones and back (one reset).
  void Replace() {
    _outer = !_outer;
    _planets->SetItems(
        brackenmoor::platform::SpanEnumerable(_outer ? OuterPlanets() : InnerPlanets()));
  }

 private:
  void Count() { _count.setText(QString("%1 planets").arg(_planets->Count())); }

  std::shared_ptr<brackenmoor::common::OrderedSet> _planets;
  std::unique_ptr<brackenmoor::qt::TableModel> _model;
  std::unique_ptr<brackenmoor::qt::ListModel> _listModel;
  QTableView _view;
  QListView _list;
  QLabel _count;
  std::size_t _added = 0;
  bool _outer = false;
};

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--screenshot FILE.png]\n", argv[0]);
      return 2;
    }
  }
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  GridWindow window;
  window.show();
  if (screenshot == nullptr)
    return QApplication::exec();

  // The buttons' work, as a user would click: the outer planets, one dwarf planet added, the
  // last planet removed and one more added, then a moon found for the first planet, which
  // both views show.
  for (const char* button : {"Replace", "Add", "Remove", "Add", "Discover a moon"})
    window.findChild<QPushButton*>(button)->click();
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(screenshot))) {
    std::fprintf(stderr, "qt_grid: could not write %s\n", screenshot);
    return 1;
  }
  std::printf("qt_grid: %d planets, window drawn into %s\n",
              static_cast<int>(window.findChild<QTableView*>()->model()->rowCount()), screenshot);
  return 0;
}
