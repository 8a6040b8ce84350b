#include "qt/detail/binding.h"

#include <QEvent>
#include <QMetaObject>
#include <QThread>
#include <QtGlobal>

#include <exception>
#include <utility>

#include "brackenmoor/platform/core/exceptions.h"

namespace brackenmoor::qt::detail {

using platform::ListChangedEventArgs;
using platform::ListChangedType;

// What the subscription holds instead of the binding: it outlives the binding when the list
// does, and tells a late delivery that the model is gone.
//
// A delivery on the model's thread needs no lock: only that thread ends the binding (a QObject
// is destroyed on its thread) or moves the model, so the binding cannot go while the delivery
// looks at it. `thread` says which thread that is, without touching the model, which another
// thread may not do; any other thread takes the mutex, under which the binding stays alive.
struct Binding::Link {
  std::mutex mutex;
  Binding* binding = nullptr;  // null once the binding is gone; written under mutex, on the
                               // model's thread
  // The model's thread while the model stays there; null from the moment the model starts to
  // move (ThreadWatch) and once the binding is gone, until a delivery under the mutex finds
  // itself on the model's thread again.
  std::atomic<QThread*> thread = nullptr;
  std::atomic<int> queued = 0;  // kinds of reset queued and not yet run

  // The binding, when called on the model's thread; null when the binding is gone, or when
  // called on another thread, where `elsewhere` has run with the binding under the mutex (which
  // alone keeps the model alive there: it must post and leave).
  template <class Elsewhere>
  Binding* OnModelThread(Elsewhere&& elsewhere) {
    QThread* const current = QThread::currentThread();
    if (thread.load(std::memory_order_acquire) == current)
      return binding;
    std::lock_guard lock(mutex);
    if (binding == nullptr)
      return nullptr;
    if (binding->Model().thread() != current) {
      elsewhere(*binding);
      return nullptr;
    }
    thread.store(current, std::memory_order_release);
    return binding;
  }
};

// A child of the model that hears when the model starts to move to another thread (Qt sends
// QEvent::ThreadChange to an object and its children on the old thread, before the move): from
// then on every delivery takes the mutex until one finds itself on the model's new thread.
class Binding::ThreadWatch final : public QObject {
 public:
  ThreadWatch(std::shared_ptr<Link> link, QObject& model)
      : QObject(&model), _link(std::move(link)) {}

  bool event(QEvent* e) override {
    if (e->type() == QEvent::ThreadChange)
      _link->thread.store(nullptr, std::memory_order_release);
    return QObject::event(e);
  }

 private:
  std::shared_ptr<Link> _link;
};

// The watch of one row's item, which announces its changes: its subscription.
struct Binding::Watch {
  platform::ObjectRef item;
  platform::INotifyPropertyChanged* announcer = nullptr;
  platform::PropertyChangedSubscription subscription;
  int row = 0;  // where the watch was last seen; checked before use
};

namespace {

// Runs `show` with the binding on the model's thread: at once when called there, queued
// otherwise; not at all once the binding is gone.
template <class Link, class Show>
void OnModelThread(const std::shared_ptr<Link>& link, Show show) {
  auto* binding = link->OnModelThread([&](auto& elsewhere) {
    QMetaObject::invokeMethod(
        &elsewhere.Model(),
        [link, show] {
          if (link->binding != nullptr)
            show(*link->binding);
        },
        Qt::QueuedConnection);
  });
  if (binding != nullptr)
    show(*binding);
}

}  // namespace

Binding::Binding(QAbstractItemModel& model, RowSignals& rowSignals,
                 std::shared_ptr<platform::IBindingList> list)
    : _model(model), _signals(rowSignals), _list(std::move(list)), _link(std::make_shared<Link>()) {
  if (!_list)
    throw platform::ArgumentNullException(u"list");
  _rows = _list->Count();
  {
    std::lock_guard lock(_link->mutex);
    _link->binding = this;
  }
  _threadWatch = new ThreadWatch(_link, _model);
  if (!_list->SupportsChangeNotification())
    return;  // the reads find every change and heal it
  _subscription =
      _list->SubscribeListChanged([link = _link](platform::Object&, const ListChangedEventArgs& e) {
        Binding* binding = link->OnModelThread([](Binding& elsewhere) {
          qWarning(
              "brackenmoor::qt: a list bound to a model changed on a thread other than "
              "the model's; the model is reset on its own thread. Change a bound list "
              "only on the thread of its models.");
          elsewhere.QueueReset(kAlways);
        });
        if (binding != nullptr)
          binding->OnListChanged(e);
      });
}

Binding::~Binding() {
  _link->thread.store(nullptr, std::memory_order_release);
  {
    std::lock_guard lock(_link->mutex);
    _link->binding = nullptr;
  }
  delete _threadWatch.data();
  ReleaseWatches();
  ReleaseColumnListeners();
  if (_subscription)
    _list->UnsubscribeListChanged(_subscription);
}

int Binding::RowCount() const {
  if (_window == Window::kNone && _rows != _list->Count())
    QueueReset(kHeal);
  return _rows;
}

bool Binding::OutOfStep(std::int32_t live) const {
  switch (_window) {
    case Window::kNone:
      return live != _rows;
    case Window::kInsert:
      return live != _rows + 1;
    case Window::kRemove:
      return live != _rows - 1;
    case Window::kReset:
      return false;
  }
  return false;
}

std::int32_t Binding::Position(int row) const {
  if (row < 0 || row >= _rows)
    return kNoPosition;
  std::int32_t position = row;
  if (_window == Window::kInsert && row >= _windowRow) {
    position = row + 1;
  } else if (_window == Window::kRemove && row >= _windowRow) {
    if (row == _windowRow)
      return kNoPosition;  // the item is gone already
    position = row - 1;
  }
  const std::int32_t live = _list->Count();
  if (OutOfStep(live))
    QueueReset(kHeal);
  return position < live ? position : kNoPosition;
}

std::optional<platform::ObjectRef> Binding::Item(int row) const {
  auto item = Peek(row);
  // A row is watched from its first read on: a row never read shows nothing to bring up to date.
  if (item && _watching && _window == Window::kNone &&
      _watches.size() == static_cast<std::size_t>(_rows) &&
      _watches[static_cast<std::size_t>(row)] == nullptr && !OutOfStep(_list->Count()))
    _watches[static_cast<std::size_t>(row)] = TakeWatch(row, *item);
  return item;
}

std::optional<platform::ObjectRef> Binding::Peek(int row) const {
  const std::int32_t position = Position(row);
  if (position == kNoPosition)
    return std::nullopt;
  try {
    return _list->Item(position);
  } catch (const std::exception& error) {
    qWarning("brackenmoor::qt: reading item %d failed: %s", position, error.what());
  }
  return std::nullopt;
}

bool Binding::SetItem(int row, platform::ObjectRef item) {
  const std::int32_t position = Position(row);
  if (position == kNoPosition || !AllowsEdit())
    return false;
  const std::uint64_t delivered = _delivered;
  const auto link = _link;  // the list's hooks and subscribers may end the model
  try {
    _list->SetItem(position, std::move(item));
  } catch (const std::exception& error) {
    qWarning("brackenmoor::qt: the list refused item %d: %s", position, error.what());
    return false;
  }
  if (link->binding == this && _delivered == delivered && row < _rows) {
    RetakeWatch(row);
    _signals.RowChanged(row);
  }
  return true;
}

bool Binding::RemoveRows(int row, int count) {
  if (row < 0 || count <= 0 || count > RowCount() - row || !_list->AllowRemove() ||
      _list->IsReadOnly() || _list->IsFixedSize())
    return false;
  // From the last row to the first, so that the rows still to go keep their positions.
  for (int r = row + count - 1; r >= row; --r) {
    const std::int32_t position = Position(r);
    if (position == kNoPosition)
      return false;
    const auto link = _link;
    try {
      _list->RemoveAt(position);
    } catch (const std::exception& error) {
      qWarning("brackenmoor::qt: the list refused to remove item %d: %s", position, error.what());
      return false;
    }
    if (link->binding != this)
      return true;  // the model went with the removal
  }
  if (_rows != _list->Count())
    Reset();  // removals that the list did not announce
  return true;
}

void Binding::OnListChanged(const ListChangedEventArgs& e) {
  // A delivery must not fail: the list would undo its change, unannounced, under the model.
  try {
    Dispatch(e);
  } catch (const std::exception& error) {
    qWarning("brackenmoor::qt: a list change could not be shown (%s); the model is reset",
             error.what());
    QueueReset(kAlways);
  } catch (...) {
    qWarning("brackenmoor::qt: a list change could not be shown; the model is reset");
    QueueReset(kAlways);
  }
}

void Binding::Dispatch(const ListChangedEventArgs& e) {
  ++_delivered;
  if (_window != Window::kNone) {
    // A change made while a begin…() signal is being handled: Qt allows no change there, so the
    // change in flight is finished and followed by a reset.
    _changedInWindow = true;
    return;
  }
  const std::int32_t live = _list->Count();
  const int row = e.NewIndex();
  switch (e.ListChangedType()) {
    case ListChangedType::ItemAdded:
      if (live == _rows + 1 && row >= 0 && row <= _rows && _signals.CanInsertRow()) {
        Insert(row);
        return;
      }
      break;
    case ListChangedType::ItemDeleted:
      if (live == _rows - 1 && row >= 0 && row < _rows) {
        Remove(row);
        return;
      }
      break;
    case ListChangedType::ItemChanged:
      if (live == _rows && row >= 0 && row < _rows) {
        if (const auto* property = e.PropertyDescriptor()) {
          // A change inside the item, which an announcing item's own watch shows already.
          const Watch* watch = Watched(row);
          if (watch == nullptr || watch->announcer == nullptr)
            _signals.PropertyChanged(row, &property->Name());
          return;
        }
        RetakeWatch(row);  // a replacement, or every property of the item
        _signals.RowChanged(row);
        return;
      }
      break;
    case ListChangedType::Reset:
    case ListChangedType::ItemMoved:  // carries no old position: read everything again
      break;
  }
  // A reset, or a change that does not fit the mirror: the list changed unannounced before.
  Reset();
}

void Binding::Insert(int row) {
  _window = Window::kInsert;
  _windowRow = row;
  _signals.BeginInsertRow(row);
  _rows += 1;
  _window = Window::kNone;
  if (_watching && _watches.size() + 1 == static_cast<std::size_t>(_rows))
    _watches.insert(_watches.begin() + row, nullptr);  // watched from its first read
  EndRowsChange(&RowSignals::EndInsertRows);
}

void Binding::Remove(int row) {
  if (_watching && _watches.size() == static_cast<std::size_t>(_rows)) {
    const auto gone = std::move(_watches[static_cast<std::size_t>(row)]);
    _watches.erase(_watches.begin() + row);
    if (gone != nullptr)
      Release(*gone);
  }
  _window = Window::kRemove;
  _windowRow = row;
  _signals.BeginRemoveRow(row);
  _rows -= 1;
  _window = Window::kNone;
  EndRowsChange(&RowSignals::EndRemoveRows);
}

void Binding::EndRowsChange(void (RowSignals::*end)()) {
  if (!std::exchange(_changedInWindow, false)) {
    (_signals.*end)();  // may destroy the model and this binding: nothing follows
    return;
  }
  // A change came while the begin…() signal was handled: a reset follows, unless the last
  // signal destroys the model and this binding.
  const auto link = _link;
  (_signals.*end)();
  if (link->binding == this)
    Reset();
}

void Binding::Reset() {
  if (_window != Window::kNone) {
    _changedInWindow = true;  // reset once the change in flight is announced
    return;
  }
  _window = Window::kReset;
  _signals.BeginReset();
  // Read after the about-to signal, so that a change made there is included.
  _rows = _list->Count();
  _window = Window::kNone;
  _changedInWindow = false;
  const auto link = _link;  // the last signal may destroy the model and this binding
  _signals.EndReset();
  // After the reset, whose end reads what the model shows.
  if (_watching && link->binding == this)
    WatchRows();
}

void Binding::WatchRows() {
  _watching = true;
  ListenToColumns();
  ReleaseWatches();
  _watches.assign(static_cast<std::size_t>(_rows), nullptr);  // each watched from its first read
}

std::shared_ptr<Binding::Watch> Binding::TakeWatch(int row, const platform::ObjectRef& item) const {
  // One watch that watches nothing stands for every row read whose item is plain.
  static const auto nothing = std::make_shared<Watch>();
  auto* announcer = dynamic_cast<platform::INotifyPropertyChanged*>(item.get());
  if (announcer == nullptr)
    return nothing;  // a plain item: its writes are heard through the columns' descriptors
  try {
    auto watch = std::make_shared<Watch>();
    watch->row = row;
    watch->item = item;
    watch->announcer = announcer;
    watch->subscription = announcer->SubscribePropertyChanged(
        [link = _link, weak = std::weak_ptr<Watch>(watch)](
            platform::Object&, const platform::PropertyChangedEventArgs& e) {
          OnModelThread(link, [weak, name = e.PropertyName()](Binding& binding) {
            if (const auto held = weak.lock())
              binding.ItemChanged(*held, name ? &*name : nullptr);
          });
        });
    return watch;
  } catch (const std::exception& error) {
    qWarning("brackenmoor::qt: the item of row %d cannot be watched: %s", row, error.what());
  }
  return nothing;
}

void Binding::ListenToColumns() {
  ReleaseColumnListeners();
  for (auto& property : _signals.WatchedProperties()) {
    const auto id =
        property->AddValueChanged([link = _link, property](platform::Object& component) {
          // An announcing item's own watch shows its changes.
          if (dynamic_cast<const platform::INotifyPropertyChanged*>(&component) != nullptr)
            return;
          OnModelThread(link, [address = &component, property](Binding& binding) {
            binding.ComponentWritten(address, property->Name());
          });
        });
    _columnListeners.push_back({std::move(property), id});
  }
}

void Binding::ReleaseColumnListeners() noexcept {
  for (const auto& listener : std::exchange(_columnListeners, {}))
    listener.property->RemoveValueChanged(listener.subscription);
}

void Binding::ComponentWritten(const platform::Object* component,
                               const std::u16string& propertyName) {
  if (_window != Window::kNone)
    return;  // a change of rows in flight: the rows are read again after it
  // A search of the rows, by identity only: the address may be of an object gone since.
  const auto link = _link;
  for (int row = 0; row < _rows && link->binding == this; ++row) {
    const auto item = Peek(row);
    if (item && item->get() == component)
      _signals.PropertyChanged(row, &propertyName);
  }
}

void Binding::Release(Watch& watch) noexcept {
  if (watch.announcer != nullptr)
    watch.announcer->UnsubscribePropertyChanged(std::exchange(watch.subscription, {}));
}

void Binding::ReleaseWatches() noexcept {
  auto gone = std::exchange(_watches, {});
  for (const auto& watch : gone) {
    if (watch != nullptr)
      Release(*watch);
  }
}

const Binding::Watch* Binding::Watched(int row) const {
  return static_cast<std::size_t>(row) < _watches.size()
             ? _watches[static_cast<std::size_t>(row)].get()
             : nullptr;
}

void Binding::RetakeWatch(int row) {
  if (!_watching || _watches.size() != static_cast<std::size_t>(_rows))
    return;
  auto& watch = _watches[static_cast<std::size_t>(row)];
  if (watch == nullptr || watch->announcer == nullptr)
    return;  // not read yet, or a plain item: nothing held
  const auto item = Peek(row);
  if (item && *item == watch->item)
    return;
  Release(*std::exchange(watch, nullptr));  // the new item is watched from its first read
}

int Binding::RowOf(Watch& watch) const {
  const auto size = static_cast<int>(_watches.size());
  if (watch.row >= 0 && watch.row < size &&
      _watches[static_cast<std::size_t>(watch.row)].get() == &watch)
    return watch.row;
  // Rows came or went before it: found again, and remembered.
  for (int row = 0; row < size; ++row) {
    if (_watches[static_cast<std::size_t>(row)].get() == &watch)
      return watch.row = row;
  }
  return -1;
}

void Binding::ItemChanged(Watch& watch, const std::u16string* propertyName) {
  if (_window != Window::kNone)
    return;  // a change of rows in flight: the rows are read again after it
  const int row = RowOf(watch);
  if (row < 0 || row >= _rows)
    return;  // the row went before the change was shown
  try {
    _signals.PropertyChanged(row, propertyName);
  } catch (const std::exception& error) {
    qWarning("brackenmoor::qt: a change of item %d could not be shown: %s", row, error.what());
  }
}

void Binding::QueueReset(int kind) const {
  if (_link->queued.fetch_or(kind) != 0)
    return;  // one is on its way already
  QMetaObject::invokeMethod(
      &_model,
      [link = _link] {
        const int kinds = link->queued.exchange(0);
        if (link->binding != nullptr)
          link->binding->RunQueuedReset(kinds);
      },
      Qt::QueuedConnection);
}

void Binding::RunQueuedReset(int kinds) {
  if ((kinds & kAlways) != 0 || _rows != _list->Count())
    Reset();
}

}  // namespace brackenmoor::qt::detail
