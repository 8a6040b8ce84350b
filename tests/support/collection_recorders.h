// Small recorders shared by the collection tests: a ListChanged subscriber and a sequence that
// logs how a batch operation walks it.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "brackenmoor/common/binding_collection_base.h"
#include "brackenmoor/platform/component_model/list_changed_event_args.h"
#include "brackenmoor/platform/core/box.h"
#include "brackenmoor/platform/core/enumerable.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::common::testing {

using platform::ListChangedEventArgs;
using platform::ListChangedType;
using platform::ObjectRef;

/// The text of an item, "null" for none.
inline std::string Text(const ObjectRef& item) {
  return item ? platform::ToUtf8(item->ToString()) : "null";
}

/// The texts of items, in order.
inline std::vector<std::string> Texts(std::span<const ObjectRef> items) {
  std::vector<std::string> texts;
  for (const auto& item : items)
    texts.push_back(Text(item));
  return texts;
}

/// "ItemAdded 3", "Reset 0", ...
inline std::string Describe(const ListChangedEventArgs& e) {
  static const char* const kinds[] = {"Reset", "ItemAdded", "ItemDeleted", "ItemMoved",
                                      "ItemChanged"};
  const auto kind = static_cast<int>(e.ListChangedType());
  return std::string(kind >= 0 && kind <= 4 ? kinds[kind] : "?") + " " +
         std::to_string(e.NewIndex());
}

/// An error that tests raise on purpose.
struct TestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Subscribes to a collection for its lifetime and logs every notification it receives, with
/// "(foreign sender)" appended when the sender is not the collection. `during`, when set, runs
/// inside each delivery (to look at the collection, or to raise an error).
class ListChangedRecorder {
 public:
  explicit ListChangedRecorder(BindingCollectionBase& collection,
                               std::vector<std::string>* sharedLog = nullptr)
      : _collection(collection), _log(sharedLog ? sharedLog : &_ownLog) {
    _subscription = collection.SubscribeListChanged(
        [this](platform::Object& sender, const ListChangedEventArgs& e) {
          std::string entry = Describe(e);
          if (&sender != static_cast<platform::Object*>(&_collection))
            entry += " (foreign sender)";
          _log->push_back(entry);
          if (during)
            during(e);
        });
  }
  ~ListChangedRecorder() { _collection.UnsubscribeListChanged(_subscription); }
  ListChangedRecorder(const ListChangedRecorder&) = delete;
  ListChangedRecorder& operator=(const ListChangedRecorder&) = delete;

  /// The notifications logged since the last call.
  std::vector<std::string> Take() { return std::exchange(*_log, {}); }

  std::function<void(const ListChangedEventArgs&)> during;

 private:
  BindingCollectionBase& _collection;
  std::vector<std::string> _ownLog;
  std::vector<std::string>* _log;
  platform::ListChangedSubscription _subscription;
};

/// A sequence over items that logs "GetEnumerator", each "MoveNext" and "Dispose" into `log`,
/// and raises TestError in the MoveNext that would yield the item at `failAt`.
class LoggedSequence final : public platform::IEnumerable {
 public:
  LoggedSequence(std::vector<ObjectRef> items, std::vector<std::string>& log, int failAt = -1)
      : _items(std::move(items)), _log(log), _failAt(failAt) {}

  std::unique_ptr<platform::IEnumerator> GetEnumerator() const override {
    _log.push_back("GetEnumerator");
    return std::make_unique<Enumerator>(*this);
  }

 private:
  class Enumerator final : public platform::IEnumerator {
   public:
    explicit Enumerator(const LoggedSequence& owner) : _owner(owner) {}
    ~Enumerator() override { _owner._log.push_back("Dispose"); }
    bool MoveNext() override {
      _owner._log.push_back("MoveNext");
      if (_next == _owner._failAt)
        throw TestError("walk failed");
      return ++_next <= static_cast<int>(_owner._items.size());
    }
    const ObjectRef& Current() const override {
      return _owner._items[static_cast<std::size_t>(_next - 1)];
    }

   private:
    const LoggedSequence& _owner;
    int _next = 0;
  };

  std::vector<ObjectRef> _items;
  std::vector<std::string>& _log;
  int _failAt;
};

/// Boxes texts: Items({"a", "b"}).
inline std::vector<ObjectRef> Items(std::initializer_list<const char16_t*> texts) {
  std::vector<ObjectRef> items;
  for (const char16_t* text : texts)
    items.push_back(text ? platform::Box(text) : nullptr);
  return items;
}

}  // namespace brackenmoor::common::testing
