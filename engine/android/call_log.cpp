/*
 * Turns calls on the fakes into text lines and keeps them in two lists under one mutex: accepted
 * calls, and calls refused for coming from a wrong thread. OnUiThread passes accepted calls on to
 * Add, which takes the lock itself, so OnUiThread must not hold it at that point. The getters
 * return copies, so a test can compare them while other threads go on recording.
 */
#include "engine/android/call_log.h"

#include "engine/error.h"

namespace engine::android {
namespace {

std::string Line(const std::string& method, const std::vector<std::string>& args) {
  std::string line = method + "(";
  for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
  return line + ")";
}

}  // namespace

void CallLog::Add(const std::string& method, const std::vector<std::string>& args) {
  engine::MutexLock lock(mutex_);
  calls_.push_back(Line(method, args));
}

void CallLog::OnUiThread(const UiThread& ui, const std::string& method, const std::vector<std::string>& args) {
  // A refused call is kept only in wrongThread_ and does not appear in calls().
  if (!ui.IsCurrent()) {
    {
      engine::MutexLock lock(mutex_);
      wrongThread_.push_back(Line(method, args));
    }
    throw HostError("android.view.ViewRootImpl$CalledFromWrongThreadException: " + method +
                    " must be called on the Android UI thread (use AndroidSystem::RunOnUiThread)");
  }
  Add(method, args);
}

std::vector<std::string> CallLog::calls() const {
  engine::MutexLock lock(mutex_);
  return calls_;
}

std::vector<std::string> CallLog::wrongThreadCalls() const {
  engine::MutexLock lock(mutex_);
  return wrongThread_;
}

void CallLog::Clear() {
  engine::MutexLock lock(mutex_);
  calls_.clear();
  wrongThread_.clear();
}

void RequireActivity(const JavaObject& activity, const std::string& method) {
  if (activity.isNull()) throw HostError("java.lang.NullPointerException: " + method + " was given a null activity");
}

}  // namespace engine::android
