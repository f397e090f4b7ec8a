/*
 * Passes presses and clicks on a tutorial overlay to the object beneath it and runs the end of the
 * overlay's step. A click finds its target, then sends the message and runs endAction in the order
 * the button type asks for, and FinishStep switches the scene objects over. Since callbacks can
 * destroy the element, the methods hold a Ref to it and test that before touching members again.
 */
#include "ui/tt_element.h"

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "uikit/event_camera.h"

engine::GameObject* TTElementAbs::targetObj() {
  if (_targetObj) return _targetObj.get();
  engine::Ray ray{ui::EventCamera::lastHit() + rayStartOffset, {0, 0, 1}};
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray)) {
    engine::GameObject* go = hit.collider->gameObject();
    if (go->transform()->IsChildOf(transform())) continue;  // never itself or its own children
    if (targetObjName.empty() || go->name().find(targetObjName) != std::string::npos) _targetObj = go;
    // Stops at the first hit outside this element even when its name does not fit, so nothing
    // behind it is considered.
    break;
  }
  return _targetObj.get();
}

bool TTElementAbs::RunEndAction() {
  engine::Ref<TTElementAbs> self(this);
  // Runs a copy, because the callback may destroy this element and the stored endAction with it.
  if (auto action = endAction) action();
  return static_cast<bool>(self);
}

void TTElementAbs::FinishStep() {
  engine::Ref<TTElementAbs> self(this);
  auto next = nextObjs;
  for (auto& obj : next)
    if (obj) obj->SetActive(true);
  if (!self) return;
  if (!rootObj) rootObj = transform()->root()->gameObject();
  if (!isEndHide) return;
  engine::GameObject* root = rootObj.get();
  root->SetActive(false);
  engine::Destroy(root);
}

void TTElementAbs::EndStep() {
  if (RunEndAction()) FinishStep();
}

void TTButton::OnPress(bool pressed) {
  if (engine::GameObject* target = targetObj())
    target->SendMessage("OnPress", pressed, engine::SendMessageOptions::DontRequireReceiver);
}

void TTButton::ClickThrough(bool clickFirst) {
  engine::Ref<TTButton> self(this);
  engine::Ref<engine::GameObject> target(targetObj());
  if (!target) return;
  auto click = [&] { target->SendMessage("OnClick", {}, engine::SendMessageOptions::DontRequireReceiver); };
  if (clickFirst) click();
  if (!self || !RunEndAction()) return;
  // Tested again because endAction may have destroyed the target.
  if (!clickFirst && target) click();
  if (!self) return;
  FinishStep();
  // Forgetting the target makes the next press or click cast the ray afresh.
  if (self) _targetObj = nullptr;
}

void TTButton::OnClick() { ClickThrough(false); }
void TTButtonExecuteFirst::OnClick() { ClickThrough(true); }

void TTButtonTypewriter::OnClick() {
  if (ui::TypewriterEffect* t = typewriter.get(); t && t->isActive()) {
    t->Finish();
    return;
  }
  EndStep();
}

void TTUpdater::OnEnable() { lastCheckTime = static_cast<float>(engine::Time::time()); }

void TTUpdater::Update() {
  float now = static_cast<float>(engine::Time::time());
  if (now - lastCheckTime <= checkDuration) return;
  lastCheckTime = now;
  enabled(false);  // the step ends once
  EndStep();
}
