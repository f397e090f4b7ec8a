/*
 * Finds the app's activity through one process-wide record of handles and hooks two listeners onto
 * it when it is first found. Calls from Java travel from a listener's proxy method through its
 * stored callable to AndroidSystem's static events, which pass them to the subscribers. The class
 * handle and the activity share one mutex. RunOnUiThread uses the same lookup, so posting an
 * action can itself trigger the listener set-up, or fail because no activity exists yet.
 */
#include "platform/settings/android_system.h"

#include <memory>
#include <mutex>
#include <optional>

#include "engine/error.h"

using engine::android::JavaClass;
using engine::android::JavaObject;

namespace {

struct Handles {
  std::recursive_mutex mutex;  // re-entrant: a listener may use AndroidSystem while it is set up
  std::optional<JavaClass> mainClazz;  // guarded by mutex
  JavaObject mainActivity;             // guarded by mutex
};

// A function-local static is built on the first call, and C++ makes that construction thread-safe,
// so callers do not depend on the initialization order of globals.
Handles& H() {
  static Handles handles;
  return handles;
}

// The caller must hold H().mutex, since neither the test nor the emplace is guarded here. If the
// constructor throws, the optional stays empty and the next call tries again.
JavaClass& MainClazzLocked() {
  Handles& h = H();
  if (!h.mainClazz) h.mainClazz.emplace(AndroidSystem::kActivityClass);
  return *h.mainClazz;
}

}  // namespace

ActivityResultListener::ActivityResultListener(Action onActivityResult)
    : JavaProxy(kInterface), _onActivityResult(std::move(onActivityResult)) {
  // The handler captures a bare this, so it may only run while the proxy is alive.
  Implement("onActivityResult", [this](int requestCode, int resultCode, JavaObject intentData) {
    this->onActivityResult(requestCode, resultCode, std::move(intentData));
  });
}

void ActivityResultListener::onActivityResult(int requestCode, int resultCode, JavaObject intentData) {
  if (_onActivityResult) _onActivityResult(requestCode, resultCode, std::move(intentData));
}

NewIntentListener::NewIntentListener(Action onNewIntent) : JavaProxy(kInterface), _onNewIntent(std::move(onNewIntent)) {
  Implement("onNewIntent", [this](JavaObject intentData) { this->onNewIntent(std::move(intentData)); });
}

void NewIntentListener::onNewIntent(JavaObject intentData) {
  if (_onNewIntent) _onNewIntent(std::move(intentData));
}

void AndroidSystem::OnActivityResult(int requestCode, int resultCode, JavaObject intentData) {
  if (onActivityResult.hasSubscribers()) onActivityResult.Raise(requestCode, resultCode, std::move(intentData));
}

void AndroidSystem::OnNewIntent(JavaObject intentData) {
  if (onNewIntent.hasSubscribers()) onNewIntent.Raise(std::move(intentData));
}

JavaClass AndroidSystem::mainClazz() {
  std::lock_guard lock(H().mutex);
  return MainClazzLocked();
}

JavaObject AndroidSystem::mainActivity() {
  Handles& h = H();
  std::lock_guard lock(h.mutex);
  if (h.mainActivity) return h.mainActivity;
  JavaObject activity = MainClazzLocked().GetStatic<JavaObject>("currentActivity");
  if (activity.isNull())
    throw engine::HostError(std::string("no current Android activity: ") + kActivityClass +
                            ".currentActivity is null (the activity has not been created yet)");
  activity.Call("setActivityResultListener", std::make_shared<ActivityResultListener>(&AndroidSystem::OnActivityResult));
  activity.Call("setNewIntentListener", std::make_shared<NewIntentListener>(&AndroidSystem::OnNewIntent));
  h.mainActivity = activity;  // known only once both listeners are set, so a failed set-up is retried
  return activity;
}

void AndroidSystem::RunOnUiThread(std::function<void()> action) {
  mainActivity().Call("runOnUiThread", std::make_shared<engine::android::JavaRunnable>(std::move(action)));
}
