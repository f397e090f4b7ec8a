// NetEngine::core::TaskQueue<T>: a plain locked FIFO that never waits. Any thread; every
// operation holds the queue's one (re-entrant) lock, `getAll` included.
#pragma once

#include <deque>
#include <utility>

#include "engine/mutex.h"
#include "network/log_utils.h"

namespace NetEngine::core {

template <typename T>
class TaskQueue {
 public:
  void put(T task) {
    engine::MutexLock lock(mutex_);
    _queue.push_back(std::move(task));
  }
  // The first item, or T{} (none) when empty.
  T get() {
    engine::MutexLock lock(mutex_);
    if (_queue.empty()) return T{};
    T item = std::move(_queue.front());
    _queue.pop_front();
    return item;
  }
  // The whole current FIFO, leaving an empty one in its place, in one step.
  std::deque<T> getAll() {
    engine::MutexLock lock(mutex_);
    return std::exchange(_queue, std::deque<T>());
  }
  int size() {
    engine::MutexLock lock(mutex_);
    return static_cast<int>(_queue.size());
  }
  void clear() {
    engine::MutexLock lock(mutex_);
    _queue.clear();
  }

  static ILogger& logger() { return LoggerOf<TaskQueue>(); }

 private:
  engine::RecursiveMutex mutex_;
  std::deque<T> _queue ORB_GUARDED_BY(mutex_);
};

}  // namespace NetEngine::core
