/*
 * Drives a sprite's fill from the tween factor; the sprite itself holds the current value, so
 * nothing is cached here.
 */
#include "ui/tween_progress.h"

#include "ui/tween_begin.h"

void TweenProgress::Awake() { mSprite = GetComponent<ui::Sprite>(); }

float TweenProgress::value() const {
  ui::Sprite* sprite = mSprite.get();
  return sprite ? static_cast<float>(sprite->fillAmount()) : 0.0f;
}

void TweenProgress::value(float fill) {
  if (ui::Sprite* sprite = mSprite.get()) sprite->fillAmount(fill);
}

void TweenProgress::OnUpdate(double factor, bool) {
  float f = static_cast<float>(factor);
  value((1 - f) * from + f * to);
}

TweenProgress* TweenProgress::Begin(engine::GameObject* go, double duration, float pos) {
  TweenProgress* tween = Tweener::Begin<TweenProgress>(go, duration);
  // Must be read before ShowAtOnceIfInstant, which may already overwrite the fill with `to`.
  tween->from = tween->value();
  tween->to = pos;
  return ShowAtOnceIfInstant(tween, duration);
}
