/*
 * Finds the app's current activity, sets two listeners on it and turns their calls into events. A
 * call from Java reaches a listener's method, which runs the action it was built with: the static
 * OnActivityResult or OnNewIntent, and that raises the event. The activity and the runtime it came
 * from are kept together under one lock, and both are replaced when the runtime changes.
 */
#include "platform/settings/android_system.h"

#include <memory>

#include "engine/error.h"
#include "engine/mutex.h"

using engine::android::JavaClass;
using engine::android::JavaObject;

namespace {

struct Handles {
  engine::RecursiveMutex mutex;  // re-entrant: a listener may use AndroidSystem while it is set up
  engine::android::CachedJavaClass mainClazz{AndroidSystem::kActivityClass};
  JavaObject mainActivity ORB_GUARDED_BY(mutex);
  // Weak, so that remembering the runtime does not keep a replaced one alive.
  std::weak_ptr<engine::android::JavaRuntime> readFrom ORB_GUARDED_BY(mutex);  // the runtime mainActivity came from
};

// Built on the first call, so it works even when another static initializer gets here first.
Handles& H() {
  static Handles handles;
  return handles;
}

}  // namespace

ActivityResultListener::ActivityResultListener(Action onActivityResult)
    : JavaProxy(kInterface), _onActivityResult(std::move(onActivityResult)) {
  Implement("onActivityResult", [this](int requestCode, int resultCode, JavaObject intentData) {
    this->onActivityResult(requestCode, resultCode, std::move(intentData));
  });
}

void ActivityResultListener::onActivityResult(int requestCode, int resultCode, JavaObject intentData) {
  // Calling an empty std::function would throw, so a listener made without an action ignores the
  // call.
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

JavaClass AndroidSystem::mainClazz() { return H().mainClazz.get(); }

JavaObject AndroidSystem::mainActivity() {
  Handles& h = H();
  engine::MutexLock lock(h.mutex);
  // An activity of a runtime since replaced is not the app's any more: read the new one's.
  if (h.mainActivity && engine::android::JavaRuntime::IsCurrent(h.readFrom)) return h.mainActivity;
  // Taken before the activity is read: if the runtime is replaced in between, the older one is
  // remembered and the next call reads again, instead of an old activity passing for the new
  // runtime's.
  std::weak_ptr<engine::android::JavaRuntime> runtime = engine::android::JavaRuntime::Current();
  JavaObject activity = h.mainClazz.get().GetStatic<JavaObject>("currentActivity");
  if (activity.isNull())
    throw engine::HostError(std::string("no current Android activity: ") + kActivityClass +
                            ".currentActivity is null (the activity has not been created yet)");
  activity.Call("setActivityResultListener", std::make_shared<ActivityResultListener>(&AndroidSystem::OnActivityResult));
  activity.Call("setNewIntentListener", std::make_shared<NewIntentListener>(&AndroidSystem::OnNewIntent));
  h.mainActivity = activity;  // known only once both listeners are set, so a failed set-up is retried
  h.readFrom = std::move(runtime);
  return activity;
}

void AndroidSystem::RunOnUiThread(std::function<void()> action) {
  // When there is no current activity, mainActivity throws to the caller and the action is not
  // run.
  mainActivity().Call("runOnUiThread", std::make_shared<engine::android::JavaRunnable>(std::move(action)));
}
