// VersionUpdaterDialog: the loading screen's message dialog: a text, a confirm button and an
// optional cancel button, faded and scaled in and faded out with the UI kit's tweens. The boot
// shows every failure in it; the consent panel uses it for one reminder; Lua can use it too.
//
// A button hides the dialog first and then runs its action, so an action that shows a follow-up
// message (a retry that fails at once) keeps that message on screen. The cancel button is shown
// exactly when a cancel action is given. Show during a fade-out fades back in from the current
// alpha; Show while shown grows the dialog again from zero size. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "uikit/button.h"
#include "uikit/label.h"
#include "uikit/tween_alpha.h"
#include "uikit/tween_scale.h"

class VersionUpdaterDialog : public engine::MonoBehaviour {
 public:
  using Action = std::function<void()>;

  engine::Ref<ui::Button> btn1;  // confirm; its child "Text" carries the confirm text's label
  engine::Ref<ui::Button> btn2;  // cancel
  engine::Ref<ui::Label> textLabel;
  engine::Ref<ui::TweenAlpha> alphaTweener;
  engine::Ref<ui::TweenScale> scaleTweener;

  void Show(const std::string& text, const std::string& confirmText, Action confirmAction, Action cancelAction);
  // Fades the dialog out, then deactivates its object.
  void Hide();
  void Btn1Click();
  void Btn2Click();

  // Attaches Btn1Click and Btn2Click to the buttons' click lists.
  void Awake() override;

 private:
  void HideThenRun(const Action& action);

  Action _confirmAction;
  Action _cancelAction;
};
