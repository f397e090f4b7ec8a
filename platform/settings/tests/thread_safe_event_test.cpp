/*
 * Tests what Unsubscribe does about a handler that is still running: called from another thread it
 * waits for the handler to finish, called from inside the handler it returns at once. Atomic flags
 * bring the threads into the needed order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/settings/thread_safe_event.h"

namespace {

using namespace std::chrono_literals;

// Spins until `flag` is set or the deadline passes; returns the flag.
bool WaitFor(const std::atomic<bool>& flag, std::chrono::seconds deadline = 10s) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!flag && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  return flag;
}

TEST(ThreadSafeEvent, UnsubscribeReturnsOnlyAfterACallInFlightOnAnotherThreadHasFinished) {
  ThreadSafeEvent<int> event;
  std::atomic<bool> entered{false}, release{false}, unsubscribed{false}, unsubscribedBeforeExit{false};
  std::atomic<int> calls{0};
  // Stays inside the call until release is set, then notes whether Unsubscribe had already
  // returned, which must not be the case.
  auto token = event.Subscribe([&](int) {
    ++calls;
    entered = true;
    WaitFor(release);
    unsubscribedBeforeExit = unsubscribed.load();
  });
  std::thread raiser([&] { event.Raise(1); });
  ASSERT_TRUE(WaitFor(entered));
  auto unsubscriber = std::async(std::launch::async, [&] {
    event.Unsubscribe(token);
    unsubscribed = true;
  });
  // Unsubscribe must still be waiting when the handler finishes.
  std::this_thread::sleep_for(50ms);
  release = true;
  raiser.join();
  ASSERT_EQ(unsubscriber.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(unsubscribedBeforeExit);
  // No handler is left, so calls stays at 1.
  event.Raise(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(event.hasSubscribers());
}

TEST(ThreadSafeEvent, AHandlerUnsubscribingItselfDoesNotWaitForItself) {
  ThreadSafeEvent<> event;
  int calls = 0;
  // Declared ahead of Subscribe because the handler captures it by reference; it is read only
  // during a raise, after the assignment.
  ThreadSafeEvent<>::Token token = 0;
  token = event.Subscribe([&] {
    ++calls;
    event.Unsubscribe(token);
  });
  // Raised on another thread so that the wait can have a deadline.
  auto raised = std::async(std::launch::async, [&] { event.Raise(); });
  ASSERT_EQ(raised.wait_for(10s), std::future_status::ready);
  event.Raise();
  EXPECT_EQ(calls, 1);
}

}  // namespace
