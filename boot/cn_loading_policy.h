// CNLoadingPolicy: a panel with a yes and a no button (the terms panel and the notice panel).
// It is active from Show until one of its buttons is pressed; each button runs its callback,
// then deactivates the panel. Missing buttons are simply not wired. Main thread only.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/object.h"
#include "uikit/button.h"

class CNLoadingPolicy : public engine::MonoBehaviour {
 public:
  using Callback = std::function<void()>;

  engine::Ref<ui::Button> yesBtnObj;
  engine::Ref<ui::Button> noBtnObj;

  void Show(Callback yesCallback, Callback noCallback);
  void YesClick();
  void NoClick();

  // Attaches YesClick and NoClick to the buttons that are set.
  void Start() override;

 private:
  void RunThenClose(const Callback& callback);

  Callback _yesCallback;
  Callback _NoClick;
};
