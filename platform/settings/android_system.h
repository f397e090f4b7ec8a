// AndroidSystem: the app's current Android activity, which every Android bridge passes to its
// Java calls, with the two listeners it registers on it (activity results and new intents) and
// RunOnUiThread. The activity is read from the activity class's static field "currentActivity"
// on first use, again while none is known, and again once another Java runtime is installed (the
// old one's activity is not the app's any more); the listeners are set on it at that moment.
// Errors of the Java side reach the caller unchanged. Any thread may call; the events are raised
// on whatever thread the Java side calls the listener on (they are not moved to the main thread).
#pragma once

#include <functional>
#include <string>

#include "engine/android/java_class.h"
#include "engine/android/java_object.h"
#include "engine/android/java_proxy.h"
#include "platform/settings/thread_safe_event.h"

// The Java-side proxy of com.zeltravon.orbelline.OBActivity$IOnActivityResultListener.
class ActivityResultListener : public engine::android::JavaProxy {
 public:
  using Action = std::function<void(int requestCode, int resultCode, engine::android::JavaObject intentData)>;
  static constexpr const char* kInterface = "com.zeltravon.orbelline.OBActivity$IOnActivityResultListener";

  explicit ActivityResultListener(Action onActivityResult);
  // What the Java side calls: passes the three values to _onActivityResult.
  void onActivityResult(int requestCode, int resultCode, engine::android::JavaObject intentData);

 private:
  Action _onActivityResult;
};

// The Java-side proxy of com.zeltravon.orbelline.OBActivity$IOnNewIntentListener.
class NewIntentListener : public engine::android::JavaProxy {
 public:
  using Action = std::function<void(engine::android::JavaObject intentData)>;
  static constexpr const char* kInterface = "com.zeltravon.orbelline.OBActivity$IOnNewIntentListener";

  explicit NewIntentListener(Action onNewIntent);
  void onNewIntent(engine::android::JavaObject intentData);

 private:
  Action _onNewIntent;
};

class AndroidSystem {
 public:
  static constexpr const char* kActivityClass = "com.zeltravon.orbelline.OBActivity";

  // Subscribe and unsubscribe from any thread. A result reported while nobody listens is dropped.
  static inline ThreadSafeEvent<int, int, engine::android::JavaObject> onActivityResult;
  static inline ThreadSafeEvent<engine::android::JavaObject> onNewIntent;

  static void OnActivityResult(int requestCode, int resultCode, engine::android::JavaObject intentData);
  static void OnNewIntent(engine::android::JavaObject intentData);

  // Wraps the action as a Java runnable and hands it to the activity's "runOnUiThread".
  static void RunOnUiThread(std::function<void()> action);

  // The activity class (made on first use, and anew for a newly installed runtime) and the
  // current activity, setting the listeners on it when it is first known. Fails when the class
  // has no current activity yet.
  static engine::android::JavaClass mainClazz();
  static engine::android::JavaObject mainActivity();
};
