// engine::android::UiThread: the Android UI thread of the in-process Java side, a real second
// thread started on first use. Tasks run one at a time in the order posted; an exception a task
// throws is logged (on the phone it would end the app). The destructor runs what is still
// queued and joins. Post, RunAndWait and IsCurrent may be called from any thread.
#pragma once

#include <deque>
#include <functional>
#include <thread>
#include "engine/mutex.h"

namespace engine::android {

class UiThread {
 public:
  UiThread() = default;
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  void Post(std::function<void()> task);
  // Runs `task` on the UI thread and waits for it; its exception is rethrown to the caller.
  // Runs inline when called on the UI thread itself.
  void RunAndWait(const std::function<void()>& task);
  bool IsCurrent() const;
  // Runs what is still queued, then ends the thread (also done by the destructor).
  void Stop();

 private:
  void Loop();

  mutable engine::Mutex mutex_;
  engine::CondVar wake_;
  std::deque<std::function<void()>> tasks_ ORB_GUARDED_BY(mutex_);
  bool stopping_ ORB_GUARDED_BY(mutex_) = false;
  std::thread thread_;                       // started under mutex_ by the first Post
  std::thread::id id_ ORB_GUARDED_BY(mutex_);
};

}  // namespace engine::android
