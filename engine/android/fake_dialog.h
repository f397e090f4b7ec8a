// engine::android::FakeDialog: the app's native dialog class com.zeltravon.orbelline.ui.CommonUI
// played in process. "ShowDialog" (activity, title, content, okText, cancelText) is checked to
// run on the Android UI thread and logged; the player's press answers with "CommonDialogOKClick"
// or "CommonDialogCancelClick" to the scene object "CommonMessageReceiver" (main thread): at once
// when an answer is scripted, else when a test presses. Any thread may call.
#pragma once

#include <atomic>
#include <memory>

#include "engine/android/call_log.h"
#include "engine/android/in_process_runtime.h"

namespace engine::android {

class FakeDialog {
 public:
  static constexpr const char* kClassName = "com.zeltravon.orbelline.ui.CommonUI";
  static constexpr const char* kReceiver = "CommonMessageReceiver";

  enum class Press { None, Ok, Cancel };

  static std::shared_ptr<FakeDialog> Install(InProcessRuntime& runtime);

  // What the player presses when a dialog shows (None: nothing until PressOk / PressCancel).
  void autoPress(Press value) { autoPress_ = value; }
  void PressOk();
  void PressCancel();

  CallLog& log() { return log_; }

 private:
  CallLog log_;
  std::atomic<Press> autoPress_ = Press::None;
};

}  // namespace engine::android
