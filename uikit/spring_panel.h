// ui::SpringPanel: moves a panel's object towards `target` (local position) with a spring of
// `strength`, moving the panel's clip offset back by the same amount so the content slides under
// a window that stays put (what scroll views and centring use). Runs on unscaled time; snaps and
// disables itself on arrival, then calls `onFinished` (which may destroy anything). Main thread
// only.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/vector.h"

namespace ui {

class SpringPanel : public engine::MonoBehaviour {
 public:
  engine::Vector3 target;
  double strength = 10;
  std::function<void()> onFinished;

  // The SpringPanel of `go` (added when missing) heading for `position` at `strength`, enabled,
  // its onFinished cleared.
  static SpringPanel* Begin(engine::GameObject* go, const engine::Vector3& position, double strength);
  void Update() override;
};

}  // namespace ui
