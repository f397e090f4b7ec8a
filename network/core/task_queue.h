// NetEngine::core::TaskQueue<T>: a plain locked FIFO that never waits. Any thread; every
// operation holds the queue's one (re-entrant) lock, `getAll` included.
#pragma once

#include <deque>
#include <mutex>
#include <utility>

#include "network/log_utils.h"

namespace NetEngine::core {

template <typename T>
class TaskQueue {
 public:
  void put(T task) {
    std::lock_guard lock(mutex_);
    _queue.push_back(std::move(task));
  }
  // The first item, or T{} (none) when empty.
  T get() {
    std::lock_guard lock(mutex_);
    if (_queue.empty()) return T{};
    T item = std::move(_queue.front());
    _queue.pop_front();
    return item;
  }
  // The whole current FIFO, leaving an empty one in its place, in one step.
  std::deque<T> getAll() {
    std::lock_guard lock(mutex_);
    return std::exchange(_queue, std::deque<T>());
  }
  int size() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(_queue.size());
  }
  void clear() {
    std::lock_guard lock(mutex_);
    _queue.clear();
  }

  static ILogger& logger() { return LoggerOf<TaskQueue>(); }

 private:
  std::recursive_mutex mutex_;
  std::deque<T> _queue;
};

}  // namespace NetEngine::core
