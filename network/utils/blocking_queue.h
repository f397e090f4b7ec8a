// NetEngine::utils::BlockingQueue<T>: the bounded producer-consumer queue that feeds a writer
// thread. Any number of producers and consumers on any threads. One lock and one condition:
// waiters are woken only on the two transitions that can release someone (empty to one item,
// full to one free slot) and on Close and clear, and each re-tests its own condition.
// Waits made on an engine thread end with core::ThreadInterruptedException when that thread
// is stopped (nothing is added or removed then).
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "engine/error.h"
#include "network/core/interrupt.h"

namespace NetEngine::utils {

template <typename T>
class BlockingQueue {
 public:
  explicit BlockingQueue(int maxSize) : maxSize(maxSize) {}

  int size() {
    std::lock_guard lock(mutex_);
    return count();
  }

  // Waits while the queue is full.
  void Enqueue(T item) {
    std::unique_lock lock(mutex_);
    core::InterruptibleWait(cv_, lock, [&] { return count() < maxSize; });
    queue.push_back(std::move(item));
    if (count() == 1) cv_.notify_all();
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

 private:
  int count() const { return static_cast<int>(queue.size()); }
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
};

}  // namespace NetEngine::utils
