/*
 * Tasks from posting threads wait in a mutex-guarded queue until RunPosted drains it on the thread
 * that calls it; the main thread's id is a separate atomic, read without the lock.
 */
#include "engine/main_thread.h"

#include <atomic>
#include <deque>
#include <thread>

#include "engine/debug.h"
#include "engine/mutex.h"

namespace engine {
namespace {

struct PostedQueue {
  engine::Mutex mutex;
  std::deque<std::function<void()>> tasks ORB_GUARDED_BY(mutex);
  // Starts as whichever thread first touches the queue, until Adopt replaces it.
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};

PostedQueue& Queue() {
  static PostedQueue* queue = new PostedQueue();  // outlives threads that post during exit
  return *queue;
}

}  // namespace

void MainThread::Post(std::function<void()> task) {
  auto& q = Queue();
  engine::MutexLock lock(q.mutex);
  q.tasks.push_back(std::move(task));
}

void MainThread::Adopt() { Queue().mainThread = std::this_thread::get_id(); }

bool MainThread::IsCurrent() { return Queue().mainThread == std::this_thread::get_id(); }

std::size_t MainThread::PendingCount() {
  auto& q = Queue();
  engine::MutexLock lock(q.mutex);
  return q.tasks.size();
}

void MainThread::RunPosted() {
  auto& q = Queue();
  std::deque<std::function<void()>> batch;
  {
    engine::MutexLock lock(q.mutex);
    // Tasks run with the mutex free, so one may Post without deadlock; its task waits for the next
    // RunPosted.
    batch.swap(q.tasks);
  }
  for (auto& task : batch) {
    try {
      task();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
}

}  // namespace engine
