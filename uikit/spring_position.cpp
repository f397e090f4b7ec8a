/*
 * Eases an object towards a target in local or world space, on scaled or unscaled time. Begin sets
 * up or redirects the object's one spring, and Update steps it until it lands, then disables it
 * and runs the callback.
 */
#include "uikit/spring_position.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "uikit/spring.h"

namespace ui {

SpringPosition* SpringPosition::Begin(engine::GameObject* go, const engine::Vector3& position, double strength) {
  engine::CheckFinite(position, "the position of SpringPosition.Begin");  // before anything changes
  engine::CheckFinite(strength, "the strength of SpringPosition.Begin");
  auto* spring = go->GetComponent<SpringPosition>();
  if (!spring) spring = go->AddComponent<SpringPosition>();
  spring->target = position;
  spring->strength = strength;
  // `position` is meant as a local one, so a reused spring is switched back; its ignoreTimeScale
  // stays as it was.
  spring->worldSpace = false;
  spring->onFinished = nullptr;
  spring->enabled(true);
  return spring;
}

void SpringPosition::Update() {
  if (!SpringCanRun(target, strength, "SpringPosition", *gameObject())) {
    enabled(false);
    return;
  }
  engine::Transform* t = transform();
  // A time step of 0 makes the factor 0, so the object waits in place unless it is already within
  // kSpringSnap.
  double dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  engine::Vector3 now = worldSpace ? t->position() : t->localPosition;
  engine::Vector3 next = SpringStep(now, target, strength, dt);
  if (worldSpace) t->position(next);
  else t->localPosition = next;
  if (!(next == target)) return;
  enabled(false);
  if (auto done = onFinished) done();
}

}  // namespace ui
