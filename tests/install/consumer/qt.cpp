// A program outside the tree, built against the component Qt.
#include <QCoreApplication>

#include <iostream>
#include <memory>

#include "brackenmoor/common.h"
#include "brackenmoor/qt/list_model.h"

int main(int argc, char** argv) {
  using namespace brackenmoor;
  QCoreApplication application(argc, argv);
  auto list = std::make_shared<common::BindingList>();
  list->Add(platform::Box(u"a"));
  qt::ListModel model(list);
  // Added after the model was made: a final count of 2 needs the model to follow the shared list,
  // not a copy of its contents taken at construction.
  list->Add(platform::Box(u"b"));
  std::cout << "qt_consumer: " << model.rowCount() << " rows, "
            << model.data(model.index(1)).toString().toStdString() << "\n";
  return model.rowCount() == 2 ? 0 : 1;
}
