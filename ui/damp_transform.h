// DampTransform: a spring-like motion of its object's local position towards the origin, in
// fixed steps of 0.02 a frame (not the frame time): the spring pulls, `resistance` slows, the
// first turn of direction pauses the motion for `firstReachEdgeDelay` worth of steps, and it
// stops once both the distance and the speed are within 2. Damp starts one on any object.
// Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/vector.h"

class DampTransform : public engine::MonoBehaviour {
 public:
  static constexpr float kStep = 0.02f;

  bool isDamping = false;
  float delay = 0;
  engine::Vector3 speed;
  float springForce = 1;
  float resistance = 1;
  int reachEdgeTimes = 0;
  float firstReachEdgeDelay = 0.5f;

  // Gets or adds the DampTransform of `obj` and starts it (nothing for a null object).
  static DampTransform* Damp(engine::GameObject* obj, const engine::Vector3& startSpeed, float springForce,
                             float resistance, float firstReachDelay, float delay);
  // Stops the motion of `obj`'s DampTransform, if it has one.
  static void Stop(engine::GameObject* obj);

  // One step of the motion.
  void Step();
  void Update() override {
    if (isDamping) Step();
  }
};
