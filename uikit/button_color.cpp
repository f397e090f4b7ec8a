/*
 * Each event picks a colour from the pressed, hover and enabled state and Show paints it. Nothing
 * is painted until Start has taken the widget's own colour, since an earlier tint would be
 * recorded as the default.
 */
#include "uikit/button_color.h"

namespace ui {

void ButtonColor::Start() {
  if (!tweenTarget) tweenTarget = GetComponent<Widget>();
  if (Widget* w = tweenTarget.get(); w && !taken_) default_ = w->color(), taken_ = true;
}

void ButtonColor::Show(const engine::Color& c) {
  if (Widget* w = tweenTarget.get()) w->color(c);
}

void ButtonColor::isEnabled(bool value) { enabled(value); }

void ButtonColor::OnEnable() {
  if (taken_) Show(over_ ? hover : default_);
}

void ButtonColor::OnDisable() {
  if (taken_) Show(disabledColor);
}

void ButtonColor::OnHover(bool over) {
  over_ = over;
  if (taken_) Show(over ? hover : default_);
}

void ButtonColor::OnPress(bool down) {
  if (taken_) Show(down ? pressed : (over_ ? hover : default_));
}

}  // namespace ui
