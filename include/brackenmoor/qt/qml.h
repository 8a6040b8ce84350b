// The QML module Brackenmoor: the Qt models under their own names in QML, registered by one call
// of the program before it loads its QML. Header-only, so that the Qt module itself needs no Qt
// Quick; a program that includes it links Qt6::Qml.
//
//   QGuiApplication application(argc, argv);
//   brackenmoor::qt::RegisterQmlTypes();
//   brackenmoor::qt::ListModel planets(set, platform::Type::Of<Planet>());
//   QQmlApplicationEngine engine;
//   engine.setInitialProperties({{"planets", QVariant::fromValue(&planets)}});
//   engine.load(QUrl("qrc:/main.qml"));   // import Brackenmoor as Bm; required property
//   Bm.ListModel planets
#pragma once

#include <QtQml/qqml.h>

#include "brackenmoor/qt/list_model.h"
#include "brackenmoor/qt/table_model.h"

namespace brackenmoor::qt {

/// The URI of the QML module, `import Brackenmoor` (version 1.0).
inline constexpr const char* kQmlModule = "Brackenmoor";

/// Registers ListModel and TableModel as the QML types ListModel and TableModel of the module
/// Brackenmoor 1.0, which QML cannot create (the models are made in C++, over a list, and handed
/// to QML as properties). A program calls it once, before loading QML that imports the module;
/// calling it again changes nothing. (QtQuick has a ListModel of its own: import this module
/// under a qualifier, `import Brackenmoor as Bm`, and name the type `Bm.ListModel`.)
inline void RegisterQmlTypes() {
  static const bool registered = [] {
    const char* const reason = "made in C++ over a bindable list, and given to QML as a property";
    qmlRegisterUncreatableType<ListModel>(kQmlModule, 1, 0, "ListModel", reason);
    qmlRegisterUncreatableType<TableModel>(kQmlModule, 1, 0, "TableModel", reason);
    return true;
  }();
  static_cast<void>(registered);
}

}  // namespace brackenmoor::qt
