/*
 * Runs queued tasks on one worker thread that the first Post starts. Post appends under the mutex
 * and signals; Loop takes tasks from the front, and RunAndWait puts a promise on top of Post to
 * block for the outcome. Stop lets Loop drain the queue before joining it.
 */
#include "engine/android/ui_thread.h"

#include <exception>
#include <future>

#include "engine/debug.h"
#include "engine/error.h"

namespace engine::android {

UiThread::~UiThread() { Stop(); }

void UiThread::Stop() {
  {
    engine::MutexLock lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void UiThread::Post(std::function<void()> task) {
  {
    engine::MutexLock lock(mutex_);
    tasks_.push_back(std::move(task));
    if (!thread_.joinable()) {
      thread_ = std::thread([this] { Loop(); });
      id_ = thread_.get_id();
    }
  }
  wake_.notify_one();
}

void UiThread::RunAndWait(const std::function<void()>& task) {
  if (IsCurrent()) {
    task();
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  // The closure catches everything itself, so a failure reaches the waiting caller through the
  // future and not Loop's log.
  Post([task, done] {
    try {
      task();
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  finished.get();
}

bool UiThread::IsCurrent() const {
  engine::MutexLock lock(mutex_);
  return id_ == std::this_thread::get_id();
}

void UiThread::Loop() {
  engine::UniqueLock lock(mutex_);
  for (;;) {
    while (!stopping_ && tasks_.empty()) wake_.wait(lock);
    if (tasks_.empty()) return;  // stopping, and everything posted has run
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    // Released while the task runs, so the task can call Post or IsCurrent without deadlocking on
    // mutex_.
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      Debug::LogError("uncaught exception on the Android UI thread: " + DescribeException(e));
    }
    lock.lock();
  }
}

}  // namespace engine::android
