/*
 * Stores the latest pair of actions in statics and runs one of them when the receiver object gets
 * the matching message. Receiver and actions are in place before the request is posted, so an
 * answer finds both. Answering clears neither action.
 */
#include "platform/social/common_ui_util.h"

#include "engine/android/java_class.h"
#include "engine/application.h"
#include "engine/persistent_component.h"
#include "platform/settings/android_system.h"
#include "platform/social/classes.h"

void CommonUIUtil::ShowCommonDialog(const std::string& title, const std::string& content, const std::string& okText,
                                    const std::string& cancelText, Action okAction, Action cancelAction) {
  if (!updateObj) {
    RegisterSocialClasses();
    updateObj = engine::CreatePersistent<CommonUIUtil>(kObjectName)->gameObject();
  }
  commonDialogOKAction = std::move(okAction);
  commonDialogCancelAction = std::move(cancelAction);
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) return;
  // The strings are captured by copy because the lambda may run after the caller's references have
  // expired.
  AndroidSystem::RunOnUiThread([title, content, okText, cancelText] {
    engine::android::JavaClass(kJavaClass)
        .CallStatic("ShowDialog", AndroidSystem::mainActivity(), title, content, okText, cancelText);
  });
}

void CommonUIUtil::CommonDialogOKClick(const std::string&) {
  // The local copy stays alive while it runs, even if ShowCommonDialog replaces the static one
  // meanwhile.
  Action action = commonDialogOKAction;  // the action may show another dialog
  if (action) action();
}

void CommonUIUtil::CommonDialogCancelClick(const std::string&) {
  Action action = commonDialogCancelAction;
  if (action) action();
}
