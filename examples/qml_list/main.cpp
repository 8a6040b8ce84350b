// qml_list: an OrderedSet of planets in a QML ListView, through brackenmoor::qt::ListModel and
// its roles, each row a field for the name and one for the moons that write back into the
// planet; QML (main.qml) holds no code of the program's own. The planets announce their
// changes, so an edit made from code shows in the list at once.
//
//   build/default/bin/qml_list                          a window on the desktop
//   build/default/bin/qml_list --screenshot list.png    draws the window into list.png and ends
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "brackenmoor/common/ordered_set_of.h"
#include "brackenmoor/platform/component_model/notify_property_changed.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/type.h"
#include "brackenmoor/qt/list_model.h"
#include "brackenmoor/qt/qml.h"

namespace {

/// A planet: its name and moons are edited in the list, its distance from the sun (in
/// astronomical units) is read-only. Its registration makes its setters announce their changes;
/// DiscoverMoon, a change made from code, announces its own.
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
  std::u16string ToString() const override { return _name; }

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

/// The text field under `item` (in the tree of items that it draws) that shows `text`.
QQuickItem* FindField(QQuickItem* item, const QString& text) {
  if (item->inherits("QQuickTextField") && item->property("text").toString() == text)
    return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = FindField(child, text))
      return found;
  }
  return nullptr;
}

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
  QGuiApplication application(qtArgc, argv);
  brackenmoor::qt::RegisterQmlTypes();

  auto planets = std::make_shared<brackenmoor::common::OrderedSetOf<Planet>>();
  planets->Add(std::make_shared<Planet>(u"Mercury", 0.39, 0));
  planets->Add(std::make_shared<Planet>(u"Venus", 0.72, 0));
  planets->Add(std::make_shared<Planet>(u"Earth", 1.0, 1));
  planets->Add(std::make_shared<Planet>(u"Mars", 1.52, 2));
  planets->Add(std::make_shared<Planet>(u"Jupiter", 5.2, 95));
  brackenmoor::qt::ListModel model(planets, brackenmoor::platform::Type::Of<Planet>());

  QQmlApplicationEngine engine;
  engine.setInitialProperties({{"planets", QVariant::fromValue(static_cast<QObject*>(&model))}});
  engine.load(QUrl("qrc:/qml_list/main.qml"));
  if (engine.rootObjects().isEmpty())
    return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().front());
  if (screenshot == nullptr)
    return QGuiApplication::exec();

  // What a user and the program do: Earth renamed in its field (the QML writes the name back
  // into the planet when editing ends), then a moon found for Mars from code, which the list
  // shows at once.
  QCoreApplication::processEvents();
  static_cast<void>(window->grabWindow());  // lays the list out
  QQuickItem* earthField = FindField(window->contentItem(), "Earth");
  if (earthField == nullptr) {
    std::fprintf(stderr, "qml_list: Earth's field was not found\n");
    return 1;
  }
  earthField->setProperty("text", "Terra");
  QMetaObject::invokeMethod(earthField, "editingFinished");
  planets->Item(3)->DiscoverMoon();
  QCoreApplication::processEvents();
  if (!window->grabWindow().save(QString::fromLocal8Bit(screenshot))) {
    std::fprintf(stderr, "qml_list: could not write %s\n", screenshot);
    return 1;
  }
  std::printf(
      "qml_list: %d planets, the third named %s and Mars with %d moons in the set, "
      "window drawn into %s\n",
      static_cast<int>(planets->Count()),
      brackenmoor::platform::ToUtf8(planets->Item(2)->Name()).c_str(),
      static_cast<int>(planets->Item(3)->Moons()), screenshot);
  return 0;
}
