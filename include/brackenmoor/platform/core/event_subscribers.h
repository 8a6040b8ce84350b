// EventSubscribers: the subscriber list of an event, in subscription order, safe to change from
// any thread and during its own delivery.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace brackenmoor::platform {

/// The subscribers of one event. Copy-on-write: subscribing and unsubscribing publish a new
/// list under the mutex; a delivery holds the mutex only to copy the reference to the published
/// list (Snapshot) and calls the subscribers without it, so that a subscriber may subscribe or
/// unsubscribe (itself or another) and the change takes effect from the next delivery. Each
/// subscription gets a number unique within the list, never 0.
template <class Handler>
class EventSubscribers {
 public:
  /// One subscription: its number and its handler.
  struct Subscriber {
    std::uint64_t id;  ///< The subscription's number, unique within the list, never 0.
    Handler handler;   ///< What a delivery calls.
  };
  /// The subscribers in the order they subscribed, as a delivery's snapshot holds them.
  using List = std::vector<Subscriber>;

  /// Adds `handler` last and gives back its number. `whileLocked(true)` runs under the mutex
  /// once the list is published, for state that must agree with it.
  template <class WhileLocked>
  std::uint64_t Subscribe(Handler handler, WhileLocked&& whileLocked) {
    std::lock_guard lock(_mutex);
    auto next = std::make_shared<List>();
    next->reserve((_list ? _list->size() : 0) + 1);
    if (_list)
      *next = *_list;
    const std::uint64_t id = ++_lastId;
    next->push_back({id, std::move(handler)});
    _list = std::move(next);
    _hasSubscribers.store(true, std::memory_order_release);
    whileLocked(true);
    return id;
  }
  /// Adds `handler` last and gives back its number.
  std::uint64_t Subscribe(Handler handler) {
    return Subscribe(std::move(handler), [](bool) {});
  }

  /// Ends the subscription numbered `id`, when there is one, and tells whether there was.
  /// `whileLocked(whetherAnyIsLeft)` runs under the mutex once the list is published. The
  /// subscriber that goes is destroyed after the mutex, in case its clean-up subscribes.
  template <class WhileLocked>
  bool Unsubscribe(std::uint64_t id, WhileLocked&& whileLocked) {
    std::shared_ptr<const List> previous;
    std::lock_guard lock(_mutex);
    if (!_list || id == 0)
      return false;
    const auto found = std::find_if(_list->begin(), _list->end(),
                                    [id](const Subscriber& s) { return s.id == id; });
    if (found == _list->end())
      return false;
    std::shared_ptr<const List> next;
    if (_list->size() > 1) {
      auto remaining = std::make_shared<List>();
      remaining->reserve(_list->size() - 1);
      remaining->insert(remaining->end(), _list->begin(), found);
      remaining->insert(remaining->end(), found + 1, _list->end());
      next = std::move(remaining);
    }
    _hasSubscribers.store(next != nullptr, std::memory_order_release);
    whileLocked(next != nullptr);
    previous = std::exchange(_list, std::move(next));
    return true;
  }
  /// Ends the subscription numbered `id`, when there is one, and tells whether there was.
  bool Unsubscribe(std::uint64_t id) {
    return Unsubscribe(id, [](bool) {});
  }

  /// Whether there may be subscribers, without the mutex: a delivery that finds none skips
  /// even the snapshot.
  bool HasSubscribers() const noexcept { return _hasSubscribers.load(std::memory_order_acquire); }

  /// The subscribers of a delivery, kept alive and unchanged whatever subscriptions are made or
  /// ended meanwhile; null when there are none.
  std::shared_ptr<const List> Snapshot() const {
    if (!HasSubscribers())
      return nullptr;
    std::lock_guard lock(_mutex);
    return _list;
  }

  /// Calls each subscriber of a snapshot taken now, in order, with `args`. An error of a
  /// subscriber ends the delivery and reaches the caller.
  template <class... Args>
  void Deliver(Args&&... args) const {
    const auto subscribers = Snapshot();
    if (!subscribers)
      return;
    for (const Subscriber& subscriber : *subscribers)
      subscriber.handler(args...);
  }

  /// The mutex that guards the list, for state kept beside it.
  std::mutex& Mutex() const noexcept { return _mutex; }

 private:
  std::shared_ptr<const List> _list;  // guarded by _mutex
  std::atomic<bool> _hasSubscribers = false;
  mutable std::mutex _mutex;
  std::uint64_t _lastId = 0;  // guarded by _mutex
};

}  // namespace brackenmoor::platform
