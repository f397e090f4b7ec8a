// ui::RectBase: what widgets and panels share, a rectangle whose corners anchors, bounds,
// clipping and the renderer read: around the object's origin, and in the world. Main thread only.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/vector.h"

namespace ui {

class RectBase : public engine::MonoBehaviour {
 public:
  // Bottom-left, top-left, top-right, bottom-right.
  virtual std::vector<engine::Vector3> localCorners() const = 0;
  virtual std::vector<engine::Vector3> worldCorners() const = 0;
};

}  // namespace ui
