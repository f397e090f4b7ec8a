// ui::Anchor: keeps its object at a point of a container widget's rectangle (or of the screen as
// the UI root sees it, without one): the side's point, moved by `relativeOffset` (shares of the
// rectangle's size) and `pixelOffset` (UI pixels). Every frame, or once with `runOnlyOnce`.
// Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/vector.h"
#include "uikit/widget.h"

namespace ui {

class Anchor : public engine::MonoBehaviour {
 public:
  enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };
  Side side = Side::Center;
  engine::Ref<Widget> container;
  engine::Vector2 relativeOffset;
  engine::Vector2 pixelOffset;
  bool runOnlyOnce = false;

  // Moves the object now.
  void Apply();
  void Update() override;
};

}  // namespace ui
