// ui::TweenColor: tweens the colour (alpha included) of the widget on its own object from
// `from` to `to`, white by default. Without a widget the value reads white and writes are
// dropped. Main thread only.
#pragma once

#include "engine/object.h"
#include "engine/vector.h"
#include "uikit/tweener.h"
#include "uikit/widget.h"

namespace ui {

class TweenColor : public Tweener {
 public:
  engine::Color from;
  engine::Color to;

  engine::Color value() const;
  void value(const engine::Color& color);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  // From the widget's current colour to `color` over `duration` seconds (at once for 0).
  static TweenColor* Begin(engine::GameObject* go, double duration, const engine::Color& color);

 protected:
  void OnUpdate(double factor, bool isFinished) override;

 private:
  Widget* widget() const;
  mutable engine::Ref<Widget> widget_;  // found on first use
};

}  // namespace ui
