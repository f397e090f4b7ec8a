/*
 * Registers an in-process activity class whose setters store the app's listeners, and plays
 * activity results and new intents back to the listener set last. The setters and the reports
 * share one State, guarded by its mutex; the Java methods hold State itself and not the fake, so
 * they keep working after the fake is gone. A report hops to the UI thread, copies the listener
 * under the lock and calls it with the lock released.
 */
#include "engine/android/fake_activity.h"

#include "engine/error.h"

namespace engine::android {

std::shared_ptr<FakeActivity> FakeActivity::Install(InProcessRuntime& runtime) {
  auto fake = std::make_shared<FakeActivity>();
  fake->runtime_ = &runtime;
  fake->state_ = std::make_shared<State>();
  std::shared_ptr<State> state = fake->state_;
  UiThread* ui = &runtime.uiThread();

  InProcessClass cls(kClassName);
  cls.Field("currentActivity", JavaObject())
      .Method("setActivityResultListener", [state](JavaObject, JavaObject listener) {
        engine::MutexLock lock(state->mutex);
        state->resultListener = std::move(listener);
        // Counts every call of the setter, including one that passes a null listener.
        ++state->resultSets;
      })
      .Method("setNewIntentListener", [state](JavaObject, JavaObject listener) {
        engine::MutexLock lock(state->mutex);
        state->intentListener = std::move(listener);
        ++state->intentSets;
      })
      .Method("runOnUiThread", [ui](JavaObject, JavaObject runnable) {
        if (runnable.isNull()) throw HostError("java.lang.NullPointerException: runOnUiThread was given a null runnable");
        // Only queues the runnable, so the Java call returns without waiting for it; the lambda's
        // own copy keeps the runnable until it runs.
        ui->Post([runnable] { runnable.Call("run"); });
      });
  runtime.Register(std::move(cls));
  // The class must be registered before an object of it can be made, and activity_ must be set
  // before Attach, which stores it in the static field.
  fake->activity_ = runtime.NewObject(kClassName);
  fake->Attach();
  return fake;
}

JavaObject FakeActivity::activity() const {
  return FromJava<JavaObject>(runtime_->GetStatic(kClassName, "currentActivity"), "OBActivity.currentActivity");
}

void FakeActivity::Detach() { runtime_->SetStaticField(kClassName, "currentActivity", JavaObject()); }
void FakeActivity::Attach() { runtime_->SetStaticField(kClassName, "currentActivity", activity_); }

void FakeActivity::ReportActivityResult(int requestCode, int resultCode, const JavaObject& intentData) {
  std::shared_ptr<State> state = state_;
  runtime_->uiThread().RunAndWait([state, requestCode, resultCode, intentData] {
    JavaObject listener;
    {
      engine::MutexLock lock(state->mutex);
      // The copy lets the call below run unlocked, so a listener that sets a new listener from
      // inside its callback does not deadlock.
      listener = state->resultListener;
    }
    if (listener) listener.Call("onActivityResult", requestCode, resultCode, intentData);
  });
}

void FakeActivity::ReportNewIntent(const JavaObject& intentData) {
  std::shared_ptr<State> state = state_;
  runtime_->uiThread().RunAndWait([state, intentData] {
    JavaObject listener;
    {
      engine::MutexLock lock(state->mutex);
      listener = state->intentListener;
    }
    if (listener) listener.Call("onNewIntent", intentData);
  });
}

int FakeActivity::activityResultListenerSets() const {
  engine::MutexLock lock(state_->mutex);
  return state_->resultSets;
}

int FakeActivity::newIntentListenerSets() const {
  engine::MutexLock lock(state_->mutex);
  return state_->intentSets;
}

}  // namespace engine::android
