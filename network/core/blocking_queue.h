// NetEngine::core::BlockingQueue<T>: the bounded producer-consumer queue that feeds a writer
// thread. Any number of producers and consumers on any threads. One lock and one condition:
// waiters are woken only on the two transitions that can release someone (empty to one item,
// full to one free slot) and on Close, clear and Shut, and each re-tests its own condition.
// Waits made on an engine thread end with core::ThreadInterruptedException when that thread
// is stopped (nothing is added or removed then).
//
// Beyond the plain queue, what a writer that can end needs: Shut refuses every later item and
// releases producers waiting for room (their Enqueue returns false), so nothing is accepted into
// a queue nobody drains; TryEnqueue never waits; PushFront puts a frame already started on the
// wire ahead of the rest without waiting.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "engine/error.h"
#include "network/core/interrupt.h"

namespace NetEngine::core {

template <typename T>
class BlockingQueue {
 public:
  explicit BlockingQueue(int maxSize) : maxSize(maxSize) {}

  int size() {
    std::lock_guard lock(mutex_);
    return count();
  }

  // Waits while the queue is full. False, with nothing added, once the queue is shut.
  bool Enqueue(T item) {
    std::unique_lock lock(mutex_);
    core::InterruptibleWait(cv_, lock, [&] { return count() < maxSize || shut_; });
    if (shut_) return false;
    add(std::move(item), false);
    return true;
  }

  // Never waits: false when the queue is full or shut.
  bool TryEnqueue(T item) {
    std::lock_guard lock(mutex_);
    if (shut_ || count() >= maxSize) return false;
    add(std::move(item), false);
    return true;
  }

  // Puts the item first without waiting, even on a full queue. False once the queue is shut.
  bool PushFront(T item) {
    std::lock_guard lock(mutex_);
    if (shut_) return false;
    add(std::move(item), true);
    return true;
  }

  // Waits while the queue is empty.
  T Dequeue() {
    std::unique_lock lock(mutex_);
    core::InterruptibleWait(cv_, lock, [&] { return !queue.empty(); });
    return take();
  }

  // Like Dequeue, but on an empty closed queue sets `value` to T{} and returns false at once.
  bool TryDequeue(T& value) {
    std::unique_lock lock(mutex_);
    core::InterruptibleWait(cv_, lock, [&] { return !queue.empty() || closing; });
    if (queue.empty()) {
      value = T{};
      return false;
    }
    value = take();
    return true;
  }

  // Waits while the queue is empty; the first item, left in place.
  T Peek() {
    std::unique_lock lock(mutex_);
    core::InterruptibleWait(cv_, lock, [&] { return !queue.empty(); });
    return queue.front();
  }

  // The first item, without waiting; fails on an empty queue.
  T Remove() {
    std::lock_guard lock(mutex_);
    if (queue.empty()) throw engine::HostError("BlockingQueue.Remove: the queue is empty; check size() first");
    return take();
  }

  // Only TryDequeue observes closing; Enqueue and Dequeue go on as before.
  void Close() {
    std::lock_guard lock(mutex_);
    closing = true;
    cv_.notify_all();
  }

  // Removes every item; producers blocked on a full queue may proceed.
  void clear() {
    std::lock_guard lock(mutex_);
    queue.clear();
    cv_.notify_all();
  }

  // Refuses every item from now on, releases the producers waiting for room, and returns the
  // items that were left, in order.
  std::deque<T> Shut() {
    std::lock_guard lock(mutex_);
    shut_ = true;
    cv_.notify_all();
    return std::exchange(queue, {});
  }

 private:
  int count() const { return static_cast<int>(queue.size()); }
  void add(T item, bool first) {
    if (first)
      queue.push_front(std::move(item));
    else
      queue.push_back(std::move(item));
    if (count() == 1) cv_.notify_all();
  }
  T take() {
    const bool wasFull = count() == maxSize;
    T item = std::move(queue.front());
    queue.pop_front();
    if (wasFull) cv_.notify_all();
    return item;
  }

  std::mutex mutex_;
  std::condition_variable_any cv_;
  std::deque<T> queue;  // guarded by mutex_
  const int maxSize;
  bool closing = false;  // guarded by mutex_
  bool shut_ = false;    // guarded by mutex_
};

}  // namespace NetEngine::core
