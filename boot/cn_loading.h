// CNLoading: the consent panel on the loading-screen object. It holds back the start of the boot
// until the user has accepted the terms once, and keeps that acceptance in the preferences store
// under "AgreePolicy" (greater than 0: accepted; set to 1, never cleared). It also opens the
// notice panel from btnSixteen and shows the platform's variant of a text block.
//
// The enter action runs at most once per RequestEnter, however many ways the user accepts
// (yes on the terms panel, Enter with the box ticked). Main thread only.
#pragma once

#include <functional>

#include "boot/cn_loading_policy.h"
#include "boot/version_updater_dialog.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "uikit/button.h"
#include "uikit/label.h"

class CNLoading : public engine::MonoBehaviour {
 public:
  using Action = std::function<void()>;

  engine::Ref<ui::Label> label1;  // shows the built-in text "intro1"
  engine::Ref<ui::Label> label3;  // shows the built-in text "intro3"
  engine::Ref<engine::GameObject> checkIconObj;
  engine::Ref<VersionUpdaterDialog> updateDialog;
  engine::Ref<CNLoadingPolicy> termsObj;
  engine::Ref<CNLoadingPolicy> sixteenObj;
  engine::Ref<ui::Button> btnSixteen;
  engine::Ref<engine::GameObject> obj_textAndroid;
  engine::Ref<engine::GameObject> obj_textIOS;
  bool agree = true;
  Action enterAction;

  // Runs `action` now when consent is stored, else once the user accepts the terms.
  void RequestEnter(Action action);
  // Opens the terms panel.
  void PolicyClick();
  // Enters when the box is ticked, else reminds the user to tick it.
  void EnterClick();
  // Toggles the box.
  void CheckClick();
  // Opens the notice panel (either of its buttons just closes it).
  void SixteenBtnClick();

  // Fills the two notices, attaches SixteenBtnClick and picks the platform's text block.
  void Awake() override;

 private:
  void ShowTerms();
  // Stores the acceptance and runs the enter action if this request has not run it yet.
  void Accept();

  bool _enterPending = false;
};
