/*
 * Show stores both button actions and starts the tweens towards visible; a click passes through
 * HideThenRun, which starts the fade-out and then calls the stored action. Show and Hide share the
 * alpha tween: Hide leaves a finish callback that deactivates the object, and Show removes it.
 */
#include "boot/version_updater_dialog.h"

#include "engine/game_object.h"
#include "engine/transform.h"

void VersionUpdaterDialog::Awake() {
  if (btn1) ui::EventDelegate::Add(btn1->onClick, ui::CallWhileAlive(this, &VersionUpdaterDialog::Btn1Click));
  if (btn2) ui::EventDelegate::Add(btn2->onClick, ui::CallWhileAlive(this, &VersionUpdaterDialog::Btn2Click));
}

void VersionUpdaterDialog::Show(const std::string& text, const std::string& confirmText, Action confirmAction,
                                Action cancelAction) {
  _confirmAction = std::move(confirmAction);
  _cancelAction = std::move(cancelAction);
  if (btn2) btn2->gameObject()->SetActive(static_cast<bool>(_cancelAction));
  if (textLabel) textLabel->text(text);
  if (btn1)
    if (engine::Transform* t = btn1->transform()->Find("Text"))
      if (auto* label = t->gameObject()->GetComponent<ui::Label>()) label->text(confirmText);
  gameObject()->SetActive(true);
  if (alphaTweener) {
    alphaTweener->from = alphaTweener->value();
    alphaTweener->to = 1;
    alphaTweener->ResetToBeginning();
    alphaTweener->RemoveOnFinishedAll();  // a fade-out under way no longer hides the dialog
    alphaTweener->PlayForward();
  }
  if (scaleTweener) {
    scaleTweener->from = {0, 0, 0};
    scaleTweener->to = {1, 1, 1};
    scaleTweener->ResetToBeginning();
    scaleTweener->PlayForward();
  }
}

void VersionUpdaterDialog::Hide() {
  engine::Ref<engine::GameObject> dialog(gameObject());
  // Without a tween no finish callback would come, so the object is deactivated at once.
  if (!alphaTweener) {
    dialog->SetActive(false);
    return;
  }
  // A click during the fade-in, say at alpha 0.4, fades from 0.4 to 0 without a jump.
  alphaTweener->from = alphaTweener->value();
  alphaTweener->to = 0;
  alphaTweener->ResetToBeginning();
  alphaTweener->SetOnFinished([dialog] {
    // The object may be gone when the fade ends.
    if (dialog) dialog->SetActive(false);
  });
  alphaTweener->PlayForward();
}

void VersionUpdaterDialog::HideThenRun(const Action& action) {
  // `action` refers to a member that Show assigns to; calling it directly would replace the
  // function while it runs.
  Action run = action;  // the action may show the dialog again, replacing it
  Hide();
  if (run) run();
}

void VersionUpdaterDialog::Btn1Click() { HideThenRun(_confirmAction); }
void VersionUpdaterDialog::Btn2Click() { HideThenRun(_cancelAction); }
