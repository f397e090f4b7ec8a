/*
 * Blends the four colour channels separately, alpha included, and both reads and writes the result
 * through one cached widget lookup.
 */
#include "uikit/tween_color.h"

namespace ui {

Widget* TweenColor::widget() const {
  // A failed lookup is not remembered, so a widget added later is still found.
  if (!widget_) widget_ = GetComponent<Widget>();
  return widget_.get();
}

engine::Color TweenColor::value() const {
  Widget* w = widget();
  return w ? w->color() : engine::Color{};
}

void TweenColor::value(const engine::Color& color) {
  if (Widget* w = widget()) w->color(color);
}

void TweenColor::OnUpdate(double factor, bool) {
  auto mix = [factor](double a, double b) { return a * (1 - factor) + b * factor; };
  value({mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)});
}

TweenColor* TweenColor::Begin(engine::GameObject* go, double duration, const engine::Color& color) {
  return BeginTo<TweenColor>(go, duration, color);
}

}  // namespace ui
