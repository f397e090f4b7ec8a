/*
 * Blends position, rotation and scale together between two poses that are read again on each
 * sample, so targets that move are followed. With no source transform, the start is a pose of the
 * object itself, held from the first sample until Begin drops it.
 */
#include "uikit/tween_transform.h"

namespace ui {

void TweenTransform::OnUpdate(double factor, bool) {
  engine::Transform* target = to.get();
  if (!target) return;
  engine::Transform* self = transform();
  Pose begin;
  if (engine::Transform* source = from.get()) {
    begin = {source->localPosition, source->localEulerAngles, source->localScale};
  } else {
    // Taken once: the object moves with each sample, so reading it again would blend from an
    // already moved pose.
    if (!start_) start_ = Pose{self->localPosition, self->localEulerAngles, self->localScale};
    begin = *start_;
  }
  auto mix = [factor](const engine::Vector3& a, const engine::Vector3& b) { return a * (1 - factor) + b * factor; };
  self->localPosition = mix(begin.position, target->localPosition);
  self->localEulerAngles = mix(begin.rotation, target->localEulerAngles);
  self->localScale = mix(begin.scale, target->localScale);
}

TweenTransform* TweenTransform::Begin(engine::GameObject* go, double duration, engine::Transform* to) {
  return Begin(go, duration, nullptr, to);
}

TweenTransform* TweenTransform::Begin(engine::GameObject* go, double duration, engine::Transform* from,
                                      engine::Transform* to) {
  auto* tween = Tweener::Begin<TweenTransform>(go, duration);
  tween->from = from;
  tween->to = to;
  // The component may be reused, and its old start must not carry over.
  tween->start_.reset();
  if (duration <= 0) {
    tween->Sample(1, true);
    tween->enabled(false);
  }
  return tween;
}

}  // namespace ui
