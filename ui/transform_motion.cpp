/*
 * Sets rotations, a local x position and the engine's time scale, each from a single engine
 * callback.
 */
#include "ui/transform_motion.h"

#include "engine/random.h"
#include "engine/time.h"

void RandomRotation::Awake() {
  double t = engine::Random::value();
  // Equal shares keep the result on the straight line between the two ranges: 0.5 gives the
  // midpoint on all three axes.
  engine::Vector3 share{t, t, t};
  if (!lockBetween) {
    double u = engine::Random::value(), w = engine::Random::value();
    share = {t, u, w};
  }
  transform()->localEulerAngles = rangeFrom + engine::Vector3::Scale(rangeTo - rangeFrom, share);
}

void RotateTransform::Update() {
  double dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  transform()->Rotate(speed * dt, isWorld ? engine::Space::World : engine::Space::Self);
}

void TimeScaleAdjust::Update() { engine::Time::timeScale(timeScale); }

void MoveXWithTarget::LateUpdate() {
  if (engine::Transform* t = target.get()) transform()->localPosition.x = t->localPosition.x * scale;
}
