// ui::TweenRotation: tweens its own object's local rotation (Euler degrees) from `from` to `to`,
// each angle on its own straight path (so 0 to 360 is a full turn, not none). Main thread only.
#pragma once

#include "engine/vector.h"
#include "uikit/tweener.h"

namespace ui {

class TweenRotation : public Tweener {
 public:
  engine::Vector3 from;
  engine::Vector3 to;

  engine::Vector3 value() const;
  void value(const engine::Vector3& eulerAngles);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  // Turns `go` from its rotation to `eulerAngles` over `duration` seconds (at once for 0).
  static TweenRotation* Begin(engine::GameObject* go, double duration, const engine::Vector3& eulerAngles);

 protected:
  void OnUpdate(double factor, bool isFinished) override;
};

}  // namespace ui
