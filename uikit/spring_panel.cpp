/*
 * Moves a panel's object a share of the remaining way on each update and takes the same step off
 * the clip offset. Begin adds a spring or redirects the one already there; Update runs it until
 * SpringStep returns the target itself, then disables it.
 */
#include "uikit/spring_panel.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "uikit/panel.h"
#include "uikit/spring.h"

namespace ui {

SpringPanel* SpringPanel::Begin(engine::GameObject* go, const engine::Vector3& position, double strength) {
  engine::CheckFinite(position, "the position of SpringPanel.Begin");  // before anything changes
  engine::CheckFinite(strength, "the strength of SpringPanel.Begin");
  auto* spring = go->GetComponent<SpringPanel>();
  if (!spring) spring = go->AddComponent<SpringPanel>();
  spring->target = position;
  spring->strength = strength;
  // A reused spring may still hold an earlier caller's callback; set a new one after Begin
  // returns.
  spring->onFinished = nullptr;
  spring->enabled(true);
  return spring;
}

void SpringPanel::Update() {
  if (!SpringCanRun(target, strength, "SpringPanel", *gameObject())) {
    enabled(false);
    return;
  }
  engine::Transform* t = transform();
  engine::Vector3 before = t->localPosition;
  engine::Vector3 after = SpringStep(before, target, strength, engine::Time::unscaledDeltaTime());
  t->localPosition = after;
  if (auto* panel = GetComponent<Panel>()) {
    engine::Vector2 offset = panel->clipOffset();
    panel->clipOffset({offset.x - (after.x - before.x), offset.y - (after.y - before.y)});
  }
  if (!(after == target)) return;
  // Disabling comes before the callback, so a callback that calls Begin again leaves the spring
  // running.
  enabled(false);
  if (auto done = onFinished) done();
}

}  // namespace ui
