/*
 * Turns drags, scroll bar changes and direct calls into one kind of move: MoveRelative shifts the
 * object and its clip offset in opposite directions, then refreshes the bars. Press and Drag feed
 * it pointer input, a release can hand over to SpringPanel, and BarMoved goes through
 * SetDragAmount. `updatingBars_` is shared by both directions: while it is set, UpdateScrollbars
 * and BarMoved return at once, so view and bars do not set each other in a loop.
 */
#include "uikit/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "uikit/enum_names.h"
#include "uikit/math.h"
#include "uikit/panel.h"
#include "uikit/progress_bar.h"
#include "uikit/root.h"
#include "uikit/spring_panel.h"

namespace ui {
namespace {

constexpr const char* kMovementNames[] = {"Horizontal", "Vertical", "Unrestricted", "Custom"};
// The strength of the spring that brings content back inside after a drag.
constexpr double kRestrictStrength = 13;

// The share of the content beyond the view that lies before the view's start, 0..1.
double Share(double contentLo, double contentSize, double viewLo, double viewSize) {
  // Content at 0..300 seen through 50..150 has 200 beyond the view and gives 50 / 200 = 0.25.
  // Content that fits gives 0 and never reaches the division.
  double beyond = contentSize - viewSize;
  return beyond > 0 ? std::clamp((viewLo - contentLo) / beyond, 0.0, 1.0) : 0.0;
}

}  // namespace

Panel* ScrollView::panel() const { return GetComponent<Panel>(); }

engine::Bounds ScrollView::bounds() const { return Math::CalculateRelativeWidgetBounds(transform(), transform()); }

bool ScrollView::canMoveHorizontally() const {
  return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.x != 0);
}

bool ScrollView::canMoveVertically() const {
  return movement == Movement::Vertical || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.y != 0);
}

bool ScrollView::shouldMoveHorizontally() const {
  Panel* p = panel();
  if (!p) return false;
  // Soft edges are taken off both sides: a region 200 wide with a softness of 4 leaves 192, so
  // content 195 wide still has to move.
  double view = p->finalClipRegion().z - (p->hasClipping() ? 2 * p->clipSoftness().x : 0);
  return bounds().size().x > view;
}

bool ScrollView::shouldMoveVertically() const {
  Panel* p = panel();
  if (!p) return false;
  double view = p->finalClipRegion().w - (p->hasClipping() ? 2 * p->clipSoftness().y : 0);
  return bounds().size().y > view;
}

bool ScrollView::shouldMove() const {
  if (!disableDragIfFits) return true;
  return (canMoveHorizontally() && shouldMoveHorizontally()) || (canMoveVertically() && shouldMoveVertically());
}

void ScrollView::DisableSpring() {
  if (auto* spring = GetComponent<SpringPanel>()) spring->enabled(false);
}

void ScrollView::MoveRelative(const engine::Vector3& delta) {
  engine::CheckFinite(delta, "the move of ScrollView.MoveRelative");
  Panel* p = panel();
  if (!p) return;
  // The content's box is measured in this object's own space and stays the same there; the region
  // is what slides over it. A move of 30 takes the offset's x from 0 to −30.
  transform()->localPosition = transform()->localPosition + delta;
  engine::Vector2 offset = p->clipOffset();
  p->clipOffset({offset.x - delta.x, offset.y - delta.y});
  UpdateScrollbars();
}

bool ScrollView::RestrictWithinBounds(bool instant) {
  Panel* p = panel();
  if (!p) return false;
  engine::Bounds b = bounds();
  engine::Vector3 move = p->CalculateConstrainOffset({b.min().x, b.min().y}, {b.max().x, b.max().y});
  // Locked axes are dropped before the length test, so an overhang the view cannot correct does
  // not make the result true.
  if (!canMoveHorizontally()) move.x = 0;
  if (!canMoveVertically()) move.y = 0;
  // This is a squared length: moves of up to 0.1 units count as already inside.
  if (move.sqrMagnitude() <= 0.01) return false;
  // The move is relative, but the spring wants an absolute local position, hence the sum.
  if (instant) MoveRelative(move);
  else SpringPanel::Begin(gameObject(), transform()->localPosition + move, kRestrictStrength);
  return true;
}

void ScrollView::SetDragAmount(double x, double y, bool updateScrollbars) {
  if (std::isnan(x) || std::isnan(y))  // infinities are held to 0..1 like any amount
    throw engine::HostError("ScrollView.SetDragAmount needs amounts from 0 to 1, got nan");
  Panel* p = panel();
  if (!p) return;
  // A running spring would pull the content away from the new place towards its old target.
  DisableSpring();
  engine::Bounds b = bounds();
  engine::Vector4 r = p->finalClipRegion();
  engine::Vector3 shift;  // how far the region's centre has to go
  if (canMoveHorizontally()) {
    double beyond = std::max(b.size().x - r.z, 0.0);
    // Content at 0..300, a region 100 wide centred at 50 and x = 0.5 give 0 + 50 + 100 − 50 = 100,
    // so the region ends up showing 100..200. Content that fits is lined up with the left edge.
    shift.x = b.min().x + r.z / 2 + std::clamp(x, 0.0, 1.0) * beyond - r.x;
  }
  if (canMoveVertically()) {
    double beyond = std::max(b.size().y - r.w, 0.0);
    // Local y grows upwards while the amount counts down from the top, so this starts at the
    // maximum and subtracts.
    shift.y = b.max().y - r.w / 2 - std::clamp(y, 0.0, 1.0) * beyond - r.y;
  }
  // The earlier flag is put back rather than cleared, because an outer call may be holding it.
  bool keep = updatingBars_;
  updatingBars_ = !updateScrollbars;
  MoveRelative(-shift);  // moving the content by d moves the region by −d
  updatingBars_ = keep;
}

void ScrollView::ResetPosition() { SetDragAmount(0, 0, true); }

void ScrollView::UpdateScrollbars() {
  Panel* p = panel();
  if (!p || updatingBars_) return;
  updatingBars_ = true;
  engine::Bounds b = bounds();
  engine::Vector4 r = p->finalClipRegion();
  if (ScrollBar* bar = horizontalScrollBar.get()) {
    bar->barSize(b.size().x > 0 ? std::min(r.z / b.size().x, 1.0) : 1.0);
    bar->value(Share(b.min().x, b.size().x, r.x - r.z / 2, r.z));
  }
  if (ScrollBar* bar = verticalScrollBar.get()) {
    bar->barSize(b.size().y > 0 ? std::min(r.w / b.size().y, 1.0) : 1.0);
    // Negating both ends makes the top the low end: content from 0 down to −300 and a region 100
    // high with its top at −50 give 50 / 200 = 0.25.
    bar->value(Share(-b.max().y, b.size().y, -(r.y + r.w / 2), r.w));  // from the top down
  }
  updatingBars_ = false;
}

void ScrollView::BarMoved() {
  if (updatingBars_) return;
  ScrollBar* h = horizontalScrollBar.get();
  ScrollBar* v = verticalScrollBar.get();
  SetDragAmount(h ? h->value() : 0, v ? v->value() : 0, false);
}

void ScrollView::Start() {
  // The bars may outlive this view, so their callbacks hold a Ref they can test. Only bars
  // assigned before Start get a listener here.
  engine::Ref<ScrollView> self(this);
  for (ScrollBar* bar : {horizontalScrollBar.get(), verticalScrollBar.get()})
    if (bar) EventDelegate::Add(bar->onChange, [self] { if (self) self->BarMoved(); });
  UpdateScrollbars();
}

void ScrollView::Press(bool pressed) {
  if (!isActiveAndEnabled() || !shouldMove()) return;
  engine::Ref<ScrollView> self(this);
  if (pressed) {
    DisableSpring();
    dragging_ = true;
    if (auto started = onDragStarted) started();  // a copy: the callback may destroy this view
    return;
  }
  if (!dragging_) return;
  dragging_ = false;
  // The return is left to a spring, so onDragFinished can run before the content has come to rest.
  if (restrictWithinPanel) RestrictWithinBounds(false);
  if (!self) return;
  if (auto finished = onDragFinished) finished();
}

void ScrollView::Drag(engine::Vector2 screenDelta) {
  if (!dragging_ || !isActiveAndEnabled()) return;
  // With an active height of 720 on a screen 1080 high, a drag of 30 screen pixels moves the
  // content 20 units.
  double k = Root::GetPixelSizeAdjustment(gameObject());
  engine::Vector3 delta{screenDelta.x * k, screenDelta.y * k, 0};
  // customMovement is a factor, not just a switch: 0.5 moves at half the pointer's speed.
  if (movement == Movement::Custom) delta = {delta.x * customMovement.x, delta.y * customMovement.y, 0};
  if (!canMoveHorizontally()) delta.x = 0;
  if (!canMoveVertically()) delta.y = 0;
  MoveRelative(delta);
}

const char* MovementName(ScrollView::Movement m) { return EnumName(m, kMovementNames); }
ScrollView::Movement ParseMovement(std::string_view name) {
  return ParseEnum<ScrollView::Movement>(name, kMovementNames, "scroll movement");
}

}  // namespace ui
