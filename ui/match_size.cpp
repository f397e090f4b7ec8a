/*
 * Awake fills an empty selfWidget, then LateUpdate copies the target's size plus the margins and
 * skips the frame while either reference is empty.
 */
#include "ui/match_size.h"

namespace {

template <typename M>
void DefaultSelf(M& match) {
  if (!match.selfWidget) match.selfWidget = match.template GetComponent<ui::Widget>();
}

}  // namespace

void MatchLabelSize::Awake() { DefaultSelf(*this); }

void MatchLabelSize::LateUpdate() {
  ui::Widget* self = selfWidget.get();
  ui::Label* target = targetLabel.get();
  if (!self || !target) return;
  engine::Vector2 printed = target->printedSize();
  // The fraction goes before the margin is added: a printed width of 52.9 with sizeXAdd 10 gives
  // 62.
  self->width(sizeXAdd + static_cast<int>(printed.x));
  self->height(sizeYAdd + static_cast<int>(printed.y));
}

void MatchWidgetSize::Awake() { DefaultSelf(*this); }

void MatchWidgetSize::LateUpdate() {
  ui::Widget* self = selfWidget.get();
  ui::Widget* target = targetWidget.get();
  if (!self || !target) return;
  self->width(sizeXAdd + target->width());
  self->height(sizeYAdd + target->height());
}
