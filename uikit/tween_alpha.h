// ui::TweenAlpha: tweens the alpha of the widget on its own object from `from` to `to`; on an
// object with a panel and no widget, the panel's alpha (which fades what it holds). With neither
// there is nothing to move: the value reads 1 and writes are dropped. Main thread only.
#pragma once

#include "engine/object.h"
#include "uikit/panel.h"
#include "uikit/tweener.h"
#include "uikit/widget.h"

namespace ui {

class TweenAlpha : public Tweener {
 public:
  double from = 1;
  double to = 1;

  double value() const;
  void value(double alpha);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  // Fades `go` from its current alpha to `alpha` over `duration` seconds (at once for 0).
  static TweenAlpha* Begin(engine::GameObject* go, double duration, double alpha);

 protected:
  void OnUpdate(double factor, bool isFinished) override;

 private:
  Widget* widget() const;
  Panel* panel() const;
  mutable engine::Ref<Widget> widget_;  // found on first use
  mutable engine::Ref<Panel> panel_;    // found on first use, when there is no widget
};

}  // namespace ui
