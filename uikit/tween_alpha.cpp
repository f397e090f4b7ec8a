/*
 * Blends two alphas linearly and writes the result to the widget or, failing that, the panel; an
 * empty cached handle is looked up again on each access.
 */
#include "uikit/tween_alpha.h"

namespace ui {

Widget* TweenAlpha::widget() const {
  if (!widget_) widget_ = GetComponent<Widget>();
  return widget_.get();
}

Panel* TweenAlpha::panel() const {
  if (!panel_) panel_ = GetComponent<Panel>();
  return panel_.get();
}

double TweenAlpha::value() const {
  if (Widget* w = widget()) return w->alpha();
  if (Panel* p = panel()) return p->alpha();
  return 1;
}

void TweenAlpha::value(double alpha) {
  if (Widget* w = widget()) w->alpha(alpha);
  else if (Panel* p = panel()) p->alpha(alpha);
}

// From 1 to 0, a factor of 0.25 writes 0.75.
void TweenAlpha::OnUpdate(double factor, bool) { value(from * (1 - factor) + to * factor); }

TweenAlpha* TweenAlpha::Begin(engine::GameObject* go, double duration, double alpha) {
  return BeginTo<TweenAlpha>(go, duration, alpha);
}

}  // namespace ui
