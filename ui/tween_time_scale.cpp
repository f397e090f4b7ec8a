/*
 * Each update blends the two end scales by the given factor and writes the result straight to the
 * engine's global time scale.
 */
#include "ui/tween_time_scale.h"

#include "engine/time.h"

float TweenTimeScale::value() const { return static_cast<float>(engine::Time::timeScale()); }

void TweenTimeScale::value(float scale) { engine::Time::timeScale(scale); }

void TweenTimeScale::OnUpdate(double factor, bool) {
  float f = static_cast<float>(factor);
  // From 1 to 0, a factor of 0.25 writes 0.75.
  value((1 - f) * from + f * to);
}

TweenTimeScale* TweenTimeScale::Begin(engine::GameObject* go, double duration, float targetVolume) {
  TweenTimeScale* tween = Tweener::Begin<TweenTimeScale>(go, duration);
  tween->from = tween->value();
  tween->to = targetVolume;
  return tween;
}
