// TweenProgress: moves the fill amount (0 to 1) of the sprite widget on its own object from
// `from` to `to`. Without a sprite the value reads 0 and writes are dropped. Main thread only.
#pragma once

#include "engine/object.h"
#include "uikit/sprite.h"
#include "uikit/tweener.h"

class TweenProgress : public ui::Tweener {
 public:
  float from = 0;
  float to = 0;
  engine::Ref<ui::Sprite> mSprite;

  float value() const;
  void value(float fill);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  // From the current fill amount to `pos`.
  static TweenProgress* Begin(engine::GameObject* go, double duration, float pos);

  void Awake() override;

 protected:
  void OnUpdate(double factor, bool isFinished) override;
};
