// engine::android::FakeActivity: the app's activity class com.zeltravon.orbelline.OBActivity
// played in process. Install registers the class with its static field "currentActivity" (one
// activity object), the instance methods "setActivityResultListener", "setNewIntentListener"
// and "runOnUiThread" (which runs the runnable on the runtime's UI thread). The Report methods
// are the phone reporting to the listeners: they call them on the UI thread and wait; with no
// listener set the report is dropped, as the Java side drops it. Any thread may call.
#pragma once

#include <memory>

#include "engine/android/in_process_runtime.h"
#include "engine/mutex.h"

namespace engine::android {

class FakeActivity {
 public:
  static constexpr const char* kClassName = "com.zeltravon.orbelline.OBActivity";
  static constexpr const char* kActivityResultListener = "com.zeltravon.orbelline.OBActivity$IOnActivityResultListener";
  static constexpr const char* kNewIntentListener = "com.zeltravon.orbelline.OBActivity$IOnNewIntentListener";

  // `runtime` must outlive the fake.
  static std::shared_ptr<FakeActivity> Install(InProcessRuntime& runtime);

  // The object in "currentActivity" (null while Detach is in force).
  JavaObject activity() const;
  // "currentActivity" reads null (an app whose activity does not exist yet) / the activity again.
  void Detach();
  void Attach();

  void ReportActivityResult(int requestCode, int resultCode, const JavaObject& intentData);
  void ReportNewIntent(const JavaObject& intentData);

  // How many times each listener was set.
  int activityResultListenerSets() const;
  int newIntentListenerSets() const;

 private:
  struct State {
    engine::Mutex mutex;
    JavaObject resultListener ORB_GUARDED_BY(mutex);
    JavaObject intentListener ORB_GUARDED_BY(mutex);
    int resultSets ORB_GUARDED_BY(mutex) = 0;
    int intentSets ORB_GUARDED_BY(mutex) = 0;
  };

  InProcessRuntime* runtime_ = nullptr;
  JavaObject activity_;  // kept here and in the static field (cleared by the runtime's destructor)
  std::shared_ptr<State> state_;
};

}  // namespace engine::android
