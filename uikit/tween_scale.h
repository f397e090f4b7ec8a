// ui::TweenScale: tweens the local scale of its own object from `from` to `to`. Main thread only.
#pragma once

#include "engine/vector.h"
#include "uikit/tweener.h"

namespace ui {

class TweenScale : public Tweener {
 public:
  engine::Vector3 from{1, 1, 1};
  engine::Vector3 to{1, 1, 1};

  engine::Vector3 value() const;
  void value(const engine::Vector3& scale);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  // Scales `go` from its current scale to `scale` over `duration` seconds (at once for 0).
  static TweenScale* Begin(engine::GameObject* go, double duration, const engine::Vector3& scale);

 protected:
  void OnUpdate(double factor, bool isFinished) override;
};

}  // namespace ui
