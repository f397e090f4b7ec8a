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
#include <utility>

#include "engine/error.h"
#include "engine/mutex.h"
#include "network/core/interrupt.h"

namespace NetEngine::core {

template <typename T>
class BlockingQueue {
 public:
  explicit BlockingQueue(int maxSize) : maxSize(maxSize) {}

  int size() {
    engine::MutexLock lock(mutex_);
    return count();
  }

  // Waits while the queue is full. False, with nothing added, once the queue is shut.
  bool Enqueue(T item) {
    engine::UniqueLock lock(mutex_);
    core::InterruptibleWait(cv_, lock, [&]() ORB_REQUIRES(mutex_) { return count() < maxSize || shut_; });
    if (shut_) return false;
    add(std::move(item), false);
    return true;
  }

  // Never waits: false when the queue is full or shut.
  bool TryEnqueue(T item) {
    engine::MutexLock lock(mutex_);
    if (shut_ || count() >= maxSize) return false;
    add(std::move(item), false);
    return true;
  }

  // Puts the item first without waiting, even on a full queue. False once the queue is shut.
  bool PushFront(T item) {
    engine::MutexLock lock(mutex_);
    if (shut_) return false;
    add(std::move(item), true);
    return true;
  }

  // Waits while the queue is empty.
  T Dequeue() {
    engine::UniqueLock lock(mutex_);
    core::InterruptibleWait(cv_, lock, [&]() ORB_REQUIRES(mutex_) { return !queue.empty(); });
    return take();
  }

  // Like Dequeue, but on an empty closed queue sets `value` to T{} and returns false at once.
  bool TryDequeue(T& value) {
    engine::UniqueLock lock(mutex_);
    core::InterruptibleWait(cv_, lock, [&]() ORB_REQUIRES(mutex_) { return !queue.empty() || closing; });
    if (queue.empty()) {
      value = T{};
      return false;
    }
    value = take();
    return true;
  }

  // Waits while the queue is empty; the first item, left in place.
  T Peek() {
    engine::UniqueLock lock(mutex_);
    core::InterruptibleWait(cv_, lock, [&]() ORB_REQUIRES(mutex_) { return !queue.empty(); });
    return queue.front();
  }

  // The first item, without waiting; fails on an empty queue.
  T Remove() {
    engine::MutexLock lock(mutex_);
    if (queue.empty()) throw engine::HostError("BlockingQueue.Remove: the queue is empty; check size() first");
    return take();
  }

  // Only TryDequeue observes closing; Enqueue and Dequeue go on as before.
  void Close() {
    engine::MutexLock lock(mutex_);
    closing = true;
    cv_.notify_all();
  }

  // Removes every item; producers blocked on a full queue may proceed.
  void clear() {
    engine::MutexLock lock(mutex_);
    queue.clear();
    cv_.notify_all();
  }

  // Refuses every item from now on, releases the producers waiting for room, and returns the
  // items that were left, in order.
  std::deque<T> Shut() {
    engine::MutexLock lock(mutex_);
    shut_ = true;
    cv_.notify_all();
    return std::exchange(queue, {});
  }

 private:
  int count() const ORB_REQUIRES(mutex_) { return static_cast<int>(queue.size()); }
  void add(T item, bool first) ORB_REQUIRES(mutex_) {
    if (first)
      queue.push_front(std::move(item));
    else
      queue.push_back(std::move(item));
    if (count() == 1) cv_.notify_all();
  }
  T take() ORB_REQUIRES(mutex_) {
    const bool wasFull = count() == maxSize;
    T item = std::move(queue.front());
    queue.pop_front();
    if (wasFull) cv_.notify_all();
    return item;
  }

  engine::Mutex mutex_;
  std::condition_variable_any cv_;
  std::deque<T> queue ORB_GUARDED_BY(mutex_);
  const int maxSize;
  bool closing ORB_GUARDED_BY(mutex_) = false;
  bool shut_ ORB_GUARDED_BY(mutex_) = false;
};

}  // namespace NetEngine::core
