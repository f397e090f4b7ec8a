/*
 * Logs a dialog request and answers it with a button message, either at once from the scripted
 * press or later when a test calls a Press method. Both routes send the same messages.
 */
#include "engine/android/fake_dialog.h"

namespace engine::android {

std::shared_ptr<FakeDialog> FakeDialog::Install(InProcessRuntime& runtime) {
  auto fake = std::make_shared<FakeDialog>();
  UiThread* ui = &runtime.uiThread();
  InProcessClass cls(kClassName);
  cls.Static("ShowDialog", [fake, ui](JavaObject activity, std::string title, std::string content, std::string okText,
                                      std::string cancelText) {
    RequireActivity(activity, "CommonUI.ShowDialog");
    // Throws when off the UI thread, so a refused dialog never gets a press, not even a scripted
    // one.
    fake->log_.OnUiThread(*ui, "ShowDialog", {title, content, okText, cancelText});
    Press press = fake->autoPress_;
    if (press == Press::Ok) fake->PressOk();
    if (press == Press::Cancel) fake->PressCancel();
  });
  runtime.Register(std::move(cls));
  return fake;
}

void FakeDialog::PressOk() { InProcessRuntime::SendMessage(kReceiver, "CommonDialogOKClick", ""); }
void FakeDialog::PressCancel() { InProcessRuntime::SendMessage(kReceiver, "CommonDialogCancelClick", ""); }

}  // namespace engine::android
