// ui::TweenTransform: moves its own object from the local position, rotation and scale of the
// transform `from` to those of `to` (either may be missing: the object's pose when the tween
// first samples stands in for `from`; without `to` nothing moves). The targets are weak
// handles: a destroyed one counts as missing. Main thread only.
#pragma once

#include <optional>

#include "engine/object.h"
#include "engine/transform.h"
#include "uikit/tweener.h"

namespace ui {

class TweenTransform : public Tweener {
 public:
  engine::Ref<engine::Transform> from;
  engine::Ref<engine::Transform> to;

  // Moves `go` from its own pose to that of `to` over `duration` seconds (at once for 0).
  static TweenTransform* Begin(engine::GameObject* go, double duration, engine::Transform* to);
  static TweenTransform* Begin(engine::GameObject* go, double duration, engine::Transform* from, engine::Transform* to);

 protected:
  void OnUpdate(double factor, bool isFinished) override;

 private:
  struct Pose {
    engine::Vector3 position, rotation, scale;
  };
  std::optional<Pose> start_;  // the object's own pose, taken when `from` is missing
};

}  // namespace ui
