// UILabelAnchor: keeps its object beside the text of a label, every frame: at the text's right
// edge (ToRight) or left edge (ToLeft), plus `relativePixel`; y and z stay. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "uikit/label.h"

class UILabelAnchor : public engine::MonoBehaviour {
 public:
  enum class ToPivot { ToLeft, ToRight };
  engine::Ref<ui::Label> target;
  ToPivot toPivot = ToPivot::ToRight;
  float relativePixel = 0;

  void Update() override;
};
