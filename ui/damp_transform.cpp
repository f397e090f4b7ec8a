/*
 * Damp sets up the motion and Update then runs Step each frame until Step or Stop clears
 * isDamping. Calling Damp again restarts the same component with new values.
 */
#include "ui/damp_transform.h"

#include <algorithm>

#include "engine/game_object.h"

DampTransform* DampTransform::Damp(engine::GameObject* obj, const engine::Vector3& startSpeed, float springForce,
                                   float resistance, float firstReachDelay, float delay) {
  if (!obj) return nullptr;
  auto* damp = obj->GetComponent<DampTransform>();
  if (!damp) damp = obj->AddComponent<DampTransform>();
  damp->delay = delay;
  damp->speed = startSpeed;
  damp->springForce = springForce;
  damp->resistance = resistance;
  damp->firstReachEdgeDelay = firstReachDelay;
  damp->reachEdgeTimes = 0;
  damp->isDamping = true;
  return damp;
}

void DampTransform::Stop(engine::GameObject* obj) {
  if (auto* damp = obj ? obj->GetComponent<DampTransform>() : nullptr) {
    damp->speed = {};
    damp->isDamping = false;
  }
}

void DampTransform::Step() {
  if (delay > 0) {
    delay -= kStep;
    return;
  }
  engine::Vector3& position = transform()->localPosition;
  engine::Vector3 v = speed - position * (springForce * kStep);
  // Starting from rest gives a dot product of 0, so it does not count as a turn. The pause set
  // here begins with the next step; 0.5 lasts about 25 steps.
  if (engine::Vector3::Dot(speed, v) < 0) {  // the motion turned
    if (reachEdgeTimes <= 0) delay = firstReachEdgeDelay;
    ++reachEdgeTimes;
  }
  speed = v;
  position = position + speed * kStep;
  double s = speed.magnitude();
  // Clamping at 0 keeps resistance from reversing the motion; scaling by the ratio below keeps its
  // direction.
  double slowed = std::max(0.0, s - resistance * kStep);
  if (s > 0) speed = speed * (slowed / s);
  if (position.magnitude() <= 2 && slowed <= 2) {
    isDamping = false;
    speed = {};
  }
}
