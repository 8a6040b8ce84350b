// Binding: what keeps a Qt item model in step with the bindable list under it.
#pragma once

#include <QAbstractItemModel>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "brackenmoor/platform/component_model/binding_list.h"
#include "brackenmoor/platform/component_model/list_changed_event_args.h"
#include "brackenmoor/platform/component_model/property_descriptor.h"

namespace brackenmoor::qt::detail {

/// Whether `index` is an index of `model` (the invalid index, which Qt's tester asks about, is
/// not).
inline bool IsOwnIndex(const QAbstractItemModel& model, const QModelIndex& index) {
  return index.isValid() &&
         model.checkIndex(index, QAbstractItemModel::CheckIndexOption::ParentIsInvalid);
}

/// IsOwnIndex for a model of `rows` rows and `columns` columns without children, without the
/// calls of its rowCount() and columnCount() that checkIndex makes.
inline bool IsOwnIndex(const QAbstractItemModel& model, const QModelIndex& index, int rows,
                       int columns) {
  return index.isValid() && index.model() == &model && index.row() < rows &&
         index.column() < columns;
}

/// The row signals of a model, which only the model itself may emit (they are protected in
/// QAbstractItemModel). Each model answers them with its begin…/end… calls.
class RowSignals {
 public:
  virtual void BeginInsertRow(int row) = 0;
  virtual void EndInsertRows() = 0;
  virtual void BeginRemoveRow(int row) = 0;
  virtual void EndRemoveRows() = 0;
  virtual void BeginReset() = 0;
  /// Ends a reset; a model whose columns follow its items reads them again first.
  virtual void EndReset() = 0;
  virtual void RowChanged(int row) = 0;
  /// Announces the cells of `row` that show the property `propertyName` of its item (null:
  /// every property).
  virtual void PropertyChanged(int row, const std::u16string* propertyName) = 0;
  /// Whether an item can be inserted as a row without changing the columns.
  virtual bool CanInsertRow() const { return true; }
  /// The properties whose changes the model shows, watched on items that do not announce
  /// their changes (through the descriptors' value-changed listeners).
  virtual std::vector<std::shared_ptr<const platform::PropertyDescriptor>> WatchedProperties()
      const {
    return {};
  }

 protected:
  ~RowSignals() = default;
};

/// Turns the ListChanged notifications of a list into the row signals of a model.
///
/// A notification arrives after the list shows its change, while Qt wants begin…() before it
/// and end…() after. So the binding keeps the row count that the model last announced (the
/// mirror) and, between a begin…() and its end…(), maps model rows to list positions through
/// the change in flight: the model answers as if the change had not happened yet.
///
/// Every read checks its position against the live list. A list that changed without saying so
/// (a suspension ended without notification, a list that does not notify, a subscriber that
/// undid a change by raising an error) is found there; the read answers safely (no data for a
/// row that the list no longer has) and one reset is queued to the model's thread, which brings
/// the model back in step. Only the count can be checked: unannounced replacements that leave
/// it as it was show their new items at once but bring no dataChanged.
///
/// Notifications must come on the model's thread. One from another thread touches nothing of
/// the model: it is reported with qWarning and a reset is queued to the model's thread.
///
/// The binding also watches the items, so that a change inside an item shows in every model at
/// once: the item of each row that announces its changes (INotifyPropertyChanged) through one
/// subscription, taken when the row is first read (a view reads the rows it shows; a row never
/// read shows nothing that could go stale) and released when the row goes (resets and batches
/// included), when it holds another item, and with the binding, holding its item as the row does;
/// the other items through a value-changed listener of every component on each property that the
/// model watches (which any write through the descriptor raises), whose change is looked for in the
/// rows by a search. A change announced on another thread is queued to the model's.
class Binding final {
 public:
  /// Binds `model` (whose row signals `rowSignals` emits) to `list`, which must not be null.
  /// Raises ArgumentNullException for a null list.
  Binding(QAbstractItemModel& model, RowSignals& rowSignals,
          std::shared_ptr<platform::IBindingList> list);
  /// Ends the subscription. A delivery still under way on another thread finds the binding gone.
  ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  /// The list.
  const std::shared_ptr<platform::IBindingList>& List() const noexcept { return _list; }
  /// The number of rows that the model has announced.
  int RowCount() const;
  /// RowCount, without the comparison with the live list (which the reads of items make).
  int MirroredRows() const noexcept { return _rows; }
  /// What Position gives for a row that the list has no item for.
  static constexpr std::int32_t kNoPosition = -1;
  /// The list position of the model row `row`, or kNoPosition when the list has no item for it
  /// (a row being removed, a row outside the mirror or outside the live list). A plain integer
  /// rather than an optional: GCC returns std::optional<std::int32_t> through two narrow stores
  /// and one wide load, which cannot be forwarded and stall every read of a cell.
  std::int32_t Position(int row) const;
  /// Whether the list lets its items be edited.
  bool AllowsEdit() const { return _list->AllowEdit() && !_list->IsReadOnly(); }
  /// The flags of a cell: enabled, selectable, without children, and editable when `editable`
  /// and the list allows editing.
  Qt::ItemFlags CellFlags(bool editable) const {
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return editable && AllowsEdit() ? flags | Qt::ItemIsEditable : flags;
  }
  /// The item of the model row `row`; nothing when the list has no item for it or reading it
  /// raises an error (reported with qWarning).
  std::optional<platform::ObjectRef> Item(int row) const;
  /// The item of the model row `row`, as Item gives it, without watching the row.
  std::optional<platform::ObjectRef> Peek(int row) const;
  /// Replaces the item of the model row `row` with `item` through the list contract's indexer;
  /// the list's notification brings the row's dataChanged, or the binding announces the row
  /// itself when none came (notification suspended). False, changing nothing, when the list
  /// does not allow editing, has no item for the row or refuses `item` (reported with
  /// qWarning).
  bool SetItem(int row, platform::ObjectRef item);
  /// Removes the items of `count` rows from `row` on through the list contract, from the last
  /// to the first; their notifications bring the row signals, and a reset follows when they did
  /// not come (notification suspended). False when the list does not allow removal, the rows lie
  /// outside the model or a removal fails (those before it stay).
  bool RemoveRows(int row, int count);
  /// Brings the model in step with the list by one reset.
  void Reset();
  /// Takes the watches of all rows again (after the model learnt what it shows); from then on
  /// the rows are watched as they come and go.
  void WatchRows();
  /// The model.
  QAbstractItemModel& Model() const noexcept { return _model; }

 private:
  struct Link;
  class ThreadWatch;
  struct Watch;
  enum class Window : std::uint8_t { kNone, kInsert, kRemove, kReset };
  // Kinds of queued reset: a heal only when the mirror still disagrees, an unconditional one
  // after a change made on another thread.
  static constexpr int kHeal = 1;
  static constexpr int kAlways = 2;

  void OnListChanged(const platform::ListChangedEventArgs& e);
  void Dispatch(const platform::ListChangedEventArgs& e);
  void Insert(int row);
  void Remove(int row);
  // Ends an insertion or removal of rows by `end`, and resets the model when the list changed
  // while the change was in flight.
  void EndRowsChange(void (RowSignals::*end)());
  void QueueReset(int kind) const;
  // The watch of the item of `row` (null: nothing to watch), and its end.
  std::shared_ptr<Watch> TakeWatch(int row, const platform::ObjectRef& item) const;
  static void Release(Watch& watch) noexcept;
  void ReleaseWatches() noexcept;
  // Shows a change of `propertyName` (null: every property) of the item that `watch` watches.
  void ItemChanged(Watch& watch, const std::u16string* propertyName);
  // The watch of `row`, or null.
  const Watch* Watched(int row) const;
  // Takes the watch of `row` again when the row holds another item now.
  void RetakeWatch(int row);
  // The row of `watch`, by its remembered row or a search; -1 when it has none.
  int RowOf(Watch& watch) const;
  // Listens to the writes of the properties that the model watches, on every component.
  void ListenToColumns();
  void ReleaseColumnListeners() noexcept;
  // Shows a write of `propertyName` on `component` in each row that holds it, found by a
  // search of the rows.
  void ComponentWritten(const platform::Object* component, const std::u16string& propertyName);
  void RunQueuedReset(int kinds);
  // Whether the live count disagrees with what the mirror and the change in flight expect.
  bool OutOfStep(std::int32_t live) const;

  QAbstractItemModel& _model;
  RowSignals& _signals;
  std::shared_ptr<platform::IBindingList> _list;
  std::shared_ptr<Link> _link;
  QPointer<ThreadWatch> _threadWatch;  // a child of the model
  platform::ListChangedSubscription _subscription;
  int _rows = 0;  // the mirror: rows announced to Qt
  Window _window = Window::kNone;
  int _windowRow = 0;
  bool _changedInWindow = false;  // a change arrived while a begin…() was emitting
  std::uint64_t _delivered = 0;   // notifications received on the model's thread
  // One per mirror row, or empty; null for a row not read yet. Filled by the reads.
  mutable std::vector<std::shared_ptr<Watch>> _watches;
  bool _watching = false;  // WatchRows was called
  struct ColumnListener {
    std::shared_ptr<const platform::PropertyDescriptor> property;
    platform::ValueChangedSubscription subscription;
  };
  std::vector<ColumnListener> _columnListeners;
};

}  // namespace brackenmoor::qt::detail
