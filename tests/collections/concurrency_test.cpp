// Subscribing and unsubscribing from several threads while deliveries run (run under
// ThreadSanitizer too).
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/common/scoped_list_changed_subscription.h"
#include "brackenmoor/platform/core/box.h"

namespace brackenmoor::common::testing {
namespace {

using platform::ListChangedEventArgs;
using platform::ListChangedSubscription;

// A handler that counts its calls in shared state, so that a delivery that began before the
// unsubscription may still call it safely.
platform::ListChangedEventHandler Counter(const std::shared_ptr<std::atomic<int>>& calls) {
  return [calls](platform::Object&, const ListChangedEventArgs&) { ++*calls; };
}

TEST(ConcurrencyTest, SubscribersComeAndGoFromManyThreadsWhileDeliveriesRun) {
  OrderedSet set;
  const auto permanentCalls = std::make_shared<std::atomic<int>>(0);
  const auto permanent = set.SubscribeListChanged(Counter(permanentCalls));
  std::atomic<bool> stop = false;
  std::atomic<int> cycles = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      const auto calls = std::make_shared<std::atomic<int>>(0);
      while (!stop.load()) {
        const auto first = set.SubscribeListChanged(Counter(calls));
        const auto second = set.SubscribeListChanged(Counter(calls));
        set.UnsubscribeListChanged(first);
        std::this_thread::yield();
        set.UnsubscribeListChanged(second);
        ++cycles;
      }
    });
  }
  constexpr int kChanges = 20000;
  for (int i = 0; i < kChanges; ++i) {
    if (i % 2 == 0) {
      set.Add(platform::Box(i));
    } else {
      set.Remove(platform::Box(i - 1));
    }
  }
  // Let the threads run at least once each before they stop.
  while (cycles.load() < 4)
    std::this_thread::yield();
  stop = true;
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(permanentCalls->load(), kChanges);
  set.UnsubscribeListChanged(permanent);
}

TEST(ConcurrencyTest, NoSubscriptionIsLostWhenManyThreadsSubscribeAtOnce) {
  BindingList list;
  const auto calls = std::make_shared<std::atomic<int>>(0);
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  std::vector<std::vector<ListChangedSubscription>> handles(kThreads);
  std::atomic<bool> go = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load())
        std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i)
        handles[static_cast<std::size_t>(t)].push_back(list.SubscribeListChanged(Counter(calls)));
      // Every other subscription ends again, from this thread.
      for (std::size_t i = 0; i < handles[static_cast<std::size_t>(t)].size(); i += 2)
        list.UnsubscribeListChanged(handles[static_cast<std::size_t>(t)][i]);
    });
  }
  go = true;
  for (int i = 0; i < 200; ++i)
    list.Add(platform::Box(i));  // deliveries meanwhile
  for (auto& thread : threads)
    thread.join();
  calls->store(0);
  list.Add(nullptr);
  EXPECT_EQ(calls->load(), kThreads * kPerThread / 2);
}

// Scoped subscriptions ended on their own threads while the collection is destroyed on another:
// each ends before the collection goes or finds it gone, never half-destroyed.
TEST(ConcurrencyTest, ScopedSubscriptionsEndSafelyWhileTheirCollectionGoes) {
  for (int round = 0; round < 50; ++round) {
    auto list = std::make_unique<BindingList>();
    const auto calls = std::make_shared<std::atomic<int>>(0);
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<ScopedListChangedSubscription>> scoped;
    for (int t = 0; t < kThreads * 8; ++t)
      scoped.push_back(std::make_unique<ScopedListChangedSubscription>(*list, Counter(calls)));
    list->Add(platform::Box(round));
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        ++ready;
        while (ready.load() <= kThreads)
          std::this_thread::yield();
        for (int i = t; i < kThreads * 8; i += kThreads)
          scoped[static_cast<std::size_t>(i)].reset();
      });
    }
    while (ready.load() < kThreads)
      std::this_thread::yield();
    ++ready;
    list.reset();
    for (auto& thread : threads)
      thread.join();
    EXPECT_EQ(calls->load(), kThreads * 8);
  }
}

}  // namespace
}  // namespace brackenmoor::common::testing
