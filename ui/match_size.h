// MatchLabelSize and MatchWidgetSize: keep a widget's size that of another plus a margin, once
// per frame after every per-frame update: a label's printed size (truncated to whole pixels) or
// a widget's size. `selfWidget` defaults to the widget on the component's own object.
// Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "uikit/label.h"
#include "uikit/widget.h"

class MatchLabelSize : public engine::MonoBehaviour {
 public:
  engine::Ref<ui::Widget> selfWidget;
  engine::Ref<ui::Label> targetLabel;
  int sizeXAdd = 0;
  int sizeYAdd = 0;

  void Awake() override;
  void LateUpdate() override;
};

class MatchWidgetSize : public engine::MonoBehaviour {
 public:
  engine::Ref<ui::Widget> selfWidget;
  engine::Ref<ui::Widget> targetWidget;
  int sizeXAdd = 0;
  int sizeYAdd = 0;

  void Awake() override;
  void LateUpdate() override;
};
