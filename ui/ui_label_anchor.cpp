/*
 * Works out the left edge of the target's text from the label's local x and pivot. A Center label
 * at 100 with text 40 wide starts at 80, so ToRight gives 120.
 */
#include "ui/ui_label_anchor.h"

#include "engine/transform.h"

void UILabelAnchor::Update() {
  ui::Label* label = target.get();
  if (!label) return;
  double x = label->transform()->localPosition.x, w = label->printedSize().x;
  switch (label->pivot()) {
    case ui::Pivot::Top:
    case ui::Pivot::Center:
    case ui::Pivot::Bottom: x -= w / 2; break;
    case ui::Pivot::TopRight:
    case ui::Pivot::Right:
    case ui::Pivot::BottomRight: x -= w; break;
    default: break;
  }
  transform()->localPosition.x = x + (toPivot == ToPivot::ToRight ? w : 0) + relativePixel;
}
