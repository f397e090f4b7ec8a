// ui::SpringPosition: moves its object towards `target` (local position, or world position when
// `worldSpace`) with a spring of `strength`, on unscaled time unless `ignoreTimeScale` is false;
// snaps and disables itself on arrival, then calls `onFinished`. Main thread only.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/vector.h"

namespace ui {

class SpringPosition : public engine::MonoBehaviour {
 public:
  engine::Vector3 target;
  double strength = 10;
  bool worldSpace = false;
  bool ignoreTimeScale = true;
  std::function<void()> onFinished;

  // The SpringPosition of `go` (added when missing) heading for local `position`, enabled, its
  // onFinished cleared.
  static SpringPosition* Begin(engine::GameObject* go, const engine::Vector3& position, double strength);
  void Update() override;
};

}  // namespace ui
