// engine::android::CallLog: what the host asked of a fake Java class, in order, one line per
// call ("Purchase(gem_pack, 2)"), for tests to compare whole sequences. A call the Android side
// must receive on its UI thread is recorded through OnUiThread, which also notes and refuses a
// call from any other thread, as Android refuses UI work off its UI thread. RequireActivity is
// the fakes' check of an activity argument. Any thread may call.
#pragma once

#include <string>
#include <vector>

#include "engine/android/java_object.h"
#include "engine/android/ui_thread.h"
#include "engine/mutex.h"

namespace engine::android {

class CallLog {
 public:
  // "method(arg1, arg2)"; no parentheses' content when there are no arguments.
  void Add(const std::string& method, const std::vector<std::string>& args = {});
  // As Add, after checking that the call runs on `ui`; off it, notes the call in
  // wrongThreadCalls and fails with a HostError naming it.
  void OnUiThread(const UiThread& ui, const std::string& method, const std::vector<std::string>& args = {});

  std::vector<std::string> calls() const;
  std::vector<std::string> wrongThreadCalls() const;
  void Clear();

 private:
  mutable engine::Mutex mutex_;
  std::vector<std::string> calls_ ORB_GUARDED_BY(mutex_);
  std::vector<std::string> wrongThread_ ORB_GUARDED_BY(mutex_);
};

// Fails like a NullPointerException when a fake's method is given a null activity.
void RequireActivity(const JavaObject& activity, const std::string& method);

}  // namespace engine::android
