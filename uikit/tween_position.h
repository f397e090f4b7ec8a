// ui::TweenPosition: tweens its own object's position from `from` to `to`: the local position,
// or the world position when `worldSpace`. Main thread only.
#pragma once

#include "engine/vector.h"
#include "uikit/tweener.h"

namespace ui {

class TweenPosition : public Tweener {
 public:
  engine::Vector3 from;
  engine::Vector3 to;
  bool worldSpace = false;

  engine::Vector3 value() const;
  void value(const engine::Vector3& position);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  // Moves `go` from where it is to `position` (local) over `duration` seconds (at once for 0).
  static TweenPosition* Begin(engine::GameObject* go, double duration, const engine::Vector3& position);

 protected:
  void OnUpdate(double factor, bool isFinished) override;
};

}  // namespace ui
