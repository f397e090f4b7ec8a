/*
 * Start and stop are paired through dragging_: the drag events act only in the matching state, so
 * the depth raised at the start is lowered exactly once.
 */
#include "ui/int_drag_drop_item.h"

#include "engine/game_object.h"
#include "ui/int_button.h"
#include "uikit/spring_position.h"
#include "uikit/tween_position.h"

void IntDragDropItem::Awake() {
  collider_ = GetComponent<engine::BoxCollider>();
}

void IntDragDropItem::Start() {
  button_ = GetComponent<ui::Button>();
  intButton_ = GetComponent<IntButton>();
  panel_ = GetComponent<ui::Panel>();
}

void IntDragDropItem::SetClickable(bool on) {
  // Only the first one present is switched, in the same order for off and on.
  if (IntButton* b = intButton_.get()) b->enabled(on);
  else if (ui::Button* kit = button_.get()) kit->enabled(on);
  else if (engine::BoxCollider* c = collider_.get()) c->enabled = on;
}

void IntDragDropItem::StartDragging() {
  if (dragging_) return;
  dragging_ = true;
  SetClickable(false);
  if (ui::Panel* p = panel_.get()) p->depth(p->depth() + 1);
  // Looked up for each drag, so an item moved under another root uses that root's pixel size.
  root_ = ui::Root::Find(gameObject());
  if (auto* tween = GetComponent<ui::TweenPosition>()) tween->enabled(false);
  if (auto* spring = GetComponent<ui::SpringPosition>()) spring->enabled(false);
}

void IntDragDropItem::StopDragging(engine::GameObject*) {
  if (!dragging_) return;
  dragging_ = false;
  SetClickable(true);
  if (ui::Panel* p = panel_.get()) p->depth(p->depth() - 1);
  // Runs last, when the item is already restored, and on a copy, so the callback may replace
  // onDragEnd.
  if (auto report = onDragEnd) report(number, transform()->localPosition);
}

void IntDragDropItem::OnDragStart() {
  if (enabled() && !dragging_) StartDragging();
}

void IntDragDropItem::OnDrag(engine::Vector2 delta) {
  if (!dragging_ || !enabled()) return;
  ui::Root* root = root_.get();
  // With an adjustment of 1 and a scale of 0.8, a pointer move of 8 becomes about 10 units.
  double k = (root ? root->pixelSizeAdjustment() : 1.0) / scale;
  engine::Vector3& p = transform()->localPosition;
  p = p + engine::Vector3{delta.x * k, delta.y * k, 0};
}

void IntDragDropItem::OnDragEnd() {
  if (enabled() && dragging_) StopDragging(gameObject());
}
