// CommonUIUtil: the native two-button dialog. ShowCommonDialog stores both actions (replacing
// earlier ones) and asks the app's Java class com.zeltravon.orbelline.ui.CommonUI, on the
// Android UI thread, to show the dialog; the press comes back as a message to the persistent
// receiver object "CommonMessageReceiver", which runs the stored action. On iPhone (the engine's
// platform at the time of the call) no dialog is shown. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"

class CommonUIUtil : public engine::MonoBehaviour {
 public:
  using Action = std::function<void()>;
  static constexpr const char* kJavaClass = "com.zeltravon.orbelline.ui.CommonUI";
  static constexpr const char* kObjectName = "CommonMessageReceiver";

  static inline engine::Ref<engine::GameObject> updateObj;
  static inline Action commonDialogOKAction, commonDialogCancelAction;

  static void ShowCommonDialog(const std::string& title, const std::string& content, const std::string& okText,
                               const std::string& cancelText, Action okAction, Action cancelAction);

  void CommonDialogOKClick(const std::string& ignored);
  void CommonDialogCancelClick(const std::string& ignored);
};
