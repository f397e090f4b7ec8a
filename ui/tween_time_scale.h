// TweenTimeScale: moves the engine's global time scale from `from` to `to` (1 and 1 by default).
// It runs on unscaled time like every tween by default, so a scale of 0 does not stop it.
// Main thread only.
#pragma once

#include "uikit/tweener.h"

class TweenTimeScale : public ui::Tweener {
 public:
  float from = 1;
  float to = 1;

  float value() const;
  void value(float scale);
  float volume() const { return value(); }
  void volume(float scale) { value(scale); }
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  // From the current time scale to `targetVolume`; the tween base decides when a duration of 0
  // reaches the end.
  static TweenTimeScale* Begin(engine::GameObject* go, double duration, float targetVolume);

 protected:
  void OnUpdate(double factor, bool isFinished) override;
};
