/*
 * Holds a caller's action behind the user's consent. RequestEnter saves the action and marks it
 * pending; stored consent runs it at once, otherwise the terms panel opens. The panel's yes button
 * and Enter with the box ticked both end in Accept, while the panel's no button quits the
 * application.
 */
#include "boot/cn_loading.h"

#include "engine/application.h"
#include "engine/prefs.h"
#include "resources/base_localize_text_loader.h"
#include "resources/localize_label.h"

namespace {

constexpr const char* kAgreePolicy = "AgreePolicy";

}  // namespace

void CNLoading::Awake() {
  if (label1) label1->text(BaseLocalizeTextLoader::Load("intro1"));
  if (label3) label3->text(BaseLocalizeTextLoader::Load("intro3"));
  if (btnSixteen) ui::EventDelegate::Add(btnSixteen->onClick, ui::CallWhileAlive(this, &CNLoading::SixteenBtnClick));
  bool iPhone = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
  if (obj_textAndroid) obj_textAndroid->SetActive(!iPhone);
  if (obj_textIOS) obj_textIOS->SetActive(iPhone);
}

void CNLoading::RequestEnter(Action action) {
  enterAction = std::move(action);
  _enterPending = true;
  if (engine::PlayerPrefs::GetInt(kAgreePolicy, 0) > 0) {
    Accept();
    return;
  }
  ShowTerms();
}

void CNLoading::ShowTerms() {
  // Without a terms panel the request stays pending until EnterClick accepts it.
  if (!termsObj) return;
  termsObj->Show(ui::CallWhileAlive(this, &CNLoading::Accept), [] { engine::Application::Quit(); });
}

void CNLoading::Accept() {
  engine::PlayerPrefs::SetInt(kAgreePolicy, 1);
  if (!_enterPending) return;
  _enterPending = false;  // before the action, which may ask again (a boot restarted from consent)
  // Runs a copy, because a nested RequestEnter assigns enterAction while the action is still
  // executing.
  if (Action run = enterAction) run();
}

void CNLoading::PolicyClick() { ShowTerms(); }

void CNLoading::EnterClick() {
  if (agree) {
    Accept();
    return;
  }
  if (!updateDialog) return;
  // `agree` is false here, so the dialog's callback ticks the box without entering; the user must
  // press Enter again.
  updateDialog->Show(LocalizeLabel::GetText("base_policy_not_agree"), LocalizeLabel::GetText("base_agree"),
                     ui::CallWhileAlive(this, &CNLoading::CheckClick), nullptr);
}

void CNLoading::CheckClick() {
  agree = !agree;
  if (checkIconObj) checkIconObj->SetActive(agree);
}

void CNLoading::SixteenBtnClick() {
  if (sixteenObj) sixteenObj->Show(nullptr, nullptr);
}
