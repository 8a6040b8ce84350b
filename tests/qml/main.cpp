// The test main of the models in QML: one application on the offscreen platform for every
// test, with the module Brackenmoor registered and Qt Quick drawing in software. It is a
// QApplication: the Qt module brings Qt Widgets, and with them QtTest's key clicks take the
// application for one.
#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "brackenmoor/qt/qml.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform has no OpenGL to offer: the scene graph draws in software.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QApplication application(argc, argv);
  brackenmoor::qt::RegisterQmlTypes();
  return RUN_ALL_TESTS();
}
