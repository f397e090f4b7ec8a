/*
 * CentredPosition works out where the panel should go and both entry points share it, so they
 * agree on the destination and differ only in how they get there. It works in the panel's local
 * space and returns nothing when there is no move to make.
 */
#include "ui/scroll_view_to_center.h"

#include <algorithm>
#include <optional>

#include "engine/game_object.h"
#include "uikit/panel.h"
#include "uikit/spring_panel.h"

namespace {

// Where the panel's object goes to bring `target` to the centre; none when nothing moves.
std::optional<engine::Vector3> CentredPosition(ui::ScrollView* view, engine::Transform* target) {
  if (!view || !target) return std::nullopt;
  ui::Panel* panel = view->panel();
  if (!panel || !view->shouldMove()) return std::nullopt;
  engine::Transform* pt = panel->transform();
  engine::Vector3 p = pt->InverseTransformPoint(target->position());
  auto corners = panel->worldCorners();
  engine::Vector3 c = pt->InverseTransformPoint((corners[0] + corners[2]) * 0.5);
  // Stops a spring already running, which would otherwise go on moving the panel away from the new
  // position.
  view->DisableSpring();

  engine::Bounds b = view->bounds();
  engine::Vector4 clip = panel->finalClipRegion();
  double minX = b.min().x + clip.z / 2, maxX = b.max().x - clip.z / 2;
  double minY = b.min().y + clip.w / 2, maxY = b.max().y - clip.w / 2;
  if (panel->hasClipping()) {
    engine::Vector2 soft = panel->clipSoftness();
    // Softness widens the range, so the content's edge can travel clear of the faded border.
    minX -= soft.x, maxX += soft.x, minY -= soft.y, maxY += soft.y;
  }
  engine::Vector3 d = p - c;
  bool h = view->canMoveHorizontally(), v = view->canMoveVertically();
  if (!h) d.x = 0;
  if (!v) d.y = 0;
  engine::Vector3 here = pt->localPosition;
  engine::Vector3 n = here - d;
  // Content smaller than the window makes minX exceed maxX, and std::clamp is undefined with
  // reversed bounds, hence the sorting.
  auto clamp = [](double value, double a, double b) { return std::clamp(value, std::min(a, b), std::max(a, b)); };
  // With content from 0 to 1000, a window 400 wide centred at 200 and the panel at 0, a target at
  // 900 asks for -700; the limits are -600 and 0, so it stops at -600.
  if (h) n.x = clamp(n.x, clip.x + here.x - maxX, clip.x + here.x - minX);
  if (v) n.y = clamp(n.y, clip.y + here.y - maxY, clip.y + here.y - minY);
  return n;
}

}  // namespace

void ScrollViewToCenter::Center(ui::ScrollView* scrollView, engine::Transform* target) {
  if (auto n = CentredPosition(scrollView, target)) ui::SpringPanel::Begin(scrollView->panel()->gameObject(), *n, kStrength);
}

void ScrollViewToCenter::CenterInstant(ui::ScrollView* scrollView, engine::Transform* target) {
  auto n = CentredPosition(scrollView, target);
  if (!n) return;
  ui::Panel* panel = scrollView->panel();
  engine::Vector3& position = panel->transform()->localPosition;
  // position is a reference into the transform, so the old value must be copied before the write.
  engine::Vector3 old = position;
  position = *n;
  engine::Vector2 offset = panel->clipOffset();
  panel->clipOffset({offset.x + (old.x - n->x), offset.y + (old.y - n->y)});
}
