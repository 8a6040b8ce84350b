// Small recorders of the Qt model tests: the row signals of a model as one ordered log, a check
// that a model shows what its list holds, and a catcher of Qt's warnings.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/platform/collections/list.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::qt::testing {

/// Logs the row and reset signals of a model in the order they come: "aboutToInsert 2 2",
/// "inserted 2 2", "aboutToRemove 0 0", "removed 0 0", "changed 1,0 1,0", "aboutToReset",
/// "reset". `during`, when set, runs inside each signal with its log entry.
class RowSignalLog {
 public:
  explicit RowSignalLog(QAbstractItemModel& model) {
    auto rows = [this](const char* kind) {
      return [this, kind](const QModelIndex&, int first, int last) {
        Log(std::string(kind) + " " + std::to_string(first) + " " + std::to_string(last));
      };
    };
    using M = QAbstractItemModel;
    _connections = {
        QObject::connect(&model, &M::rowsAboutToBeInserted, rows("aboutToInsert")),
        QObject::connect(&model, &M::rowsInserted, rows("inserted")),
        QObject::connect(&model, &M::rowsAboutToBeRemoved, rows("aboutToRemove")),
        QObject::connect(&model, &M::rowsRemoved, rows("removed")),
        QObject::connect(&model, &M::rowsAboutToBeMoved, [this] { Log("aboutToMove"); }),
        QObject::connect(&model, &M::columnsAboutToBeInserted,
                         [this] { Log("aboutToInsertColumns"); }),
        QObject::connect(&model, &M::columnsAboutToBeRemoved,
                         [this] { Log("aboutToRemoveColumns"); }),
        QObject::connect(&model, &M::layoutAboutToBeChanged,
                         [this] { Log("aboutToChangeLayout"); }),
        QObject::connect(&model, &M::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                           Log("changed " + std::to_string(from.row()) + "," +
                               std::to_string(from.column()) + " " + std::to_string(to.row()) +
                               "," + std::to_string(to.column()));
                         }),
        QObject::connect(&model, &M::modelAboutToBeReset, [this] { Log("aboutToReset"); }),
        QObject::connect(&model, &M::modelReset, [this] { Log("reset"); }),
    };
  }
  ~RowSignalLog() {
    for (const auto& connection : _connections)
      QObject::disconnect(connection);
  }
  RowSignalLog(const RowSignalLog&) = delete;
  RowSignalLog& operator=(const RowSignalLog&) = delete;

  /// The signals logged since the last call.
  std::vector<std::string> Take() { return std::exchange(_log, {}); }

  std::function<void(const std::string&)> during;

 private:
  void Log(std::string entry) {
    _log.push_back(entry);
    if (during)
      during(entry);
  }

  std::vector<std::string> _log;
  std::vector<QMetaObject::Connection> _connections;
};

/// Qt's own checker of the model contract, in the mode that ends the program at the first fault.
inline std::unique_ptr<QAbstractItemModelTester> Tester(QAbstractItemModel& model) {
  return std::make_unique<QAbstractItemModelTester>(
      &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

/// The display texts of a model's first column, "<none>" where it has no data.
inline std::vector<std::string> Shown(const QAbstractItemModel& model, int column = 0) {
  std::vector<std::string> texts;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QVariant value = model.data(model.index(row, column));
    texts.push_back(value.isValid() ? value.toString().toStdString() : "<none>");
  }
  return texts;
}

/// The texts of a list's items ("" for null), as a model shows them.
inline std::vector<std::string> Held(const platform::IList& list) {
  std::vector<std::string> texts;
  for (std::int32_t i = 0; i < list.Count(); ++i)
    texts.push_back(platform::ToUtf8(platform::ToString(list.Item(i))));
  return texts;
}

/// Collects the messages of qWarning while it lives, from any thread.
class WarningCatcher {
 public:
  WarningCatcher() {
    Current() = this;
    _previous = qInstallMessageHandler(&Handle);
  }
  ~WarningCatcher() {
    qInstallMessageHandler(_previous);
    Current() = nullptr;
  }
  WarningCatcher(const WarningCatcher&) = delete;
  WarningCatcher& operator=(const WarningCatcher&) = delete;

  /// The warnings caught so far.
  std::vector<std::string> Warnings() {
    std::lock_guard lock(_mutex);
    return _warnings;
  }

 private:
  static WarningCatcher*& Current() {
    static WarningCatcher* current = nullptr;
    return current;
  }
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    WarningCatcher* catcher = Current();
    if (type == QtWarningMsg && catcher != nullptr) {
      std::lock_guard lock(catcher->_mutex);
      catcher->_warnings.push_back(message.toStdString());
      return;
    }
    if (catcher != nullptr && catcher->_previous != nullptr) {
      catcher->_previous(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
  }

  std::mutex _mutex;
  std::vector<std::string> _warnings;
  QtMessageHandler _previous = nullptr;
};

/// Runs the events that are waiting, such as a queued reset.
inline void RunPendingEvents() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
}

}  // namespace brackenmoor::qt::testing
