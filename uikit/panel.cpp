/*
 * Works out the rectangle a panel shows, how strongly a point in it shows, how far content must
 * move to stay inside, and which widgets belong to the panel. The corners, ClipAlpha and
 * CalculateConstrainOffset all start from finalClipRegion, so a change to its centre-and-size form
 * reaches all of them. Ownership of widgets is not stored: Find walks up the parents whenever it
 * is asked.
 */
#include "uikit/panel.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "uikit/enum_names.h"
#include "uikit/root.h"
#include "uikit/widget.h"

namespace ui {
namespace {

// Only the position ties a name to its value, so the order must stay that of Panel::Clipping.
constexpr const char* kClippingNames[] = {"None", "SoftClip", "ConstrainButDontClip"};

// The share of one axis that shows at distance `inside` from the nearest edge (negative:
// outside) with `softness` pixels of fade.
double EdgeAlpha(double inside, double softness) {
  if (inside < 0) return 0;
  // With a softness of 4, a point 1 pixel inside shows 0.25. A softness of 0 gives a hard edge and
  // must not reach the division.
  return softness > 0 ? std::min(1.0, inside / softness) : 1.0;
}

// The move along one axis that brings [lo, hi] inside [viewLo, viewHi].
double ConstrainAxis(double lo, double hi, double viewLo, double viewHi) {
  // For a view of 0..100, content at 10..160 gives −10 and content at −80..70 gives 30; once both
  // ends reach the view's edges or pass them, nothing moves.
  if (hi - lo > viewHi - viewLo) {  // larger than the view: cover it
    if (lo > viewLo) return viewLo - lo;
    if (hi < viewHi) return viewHi - hi;
    return 0;
  }
  if (lo < viewLo) return viewLo - lo;
  if (hi > viewHi) return viewHi - hi;
  return 0;
}

}  // namespace

void Panel::alpha(double value) {
  // NaN compares false with everything, so std::clamp would let it through; it has to be caught
  // first.
  if (std::isnan(value)) throw engine::HostError("Panel.alpha must be a number from 0 to 1, got nan");
  alpha_ = std::clamp(value, 0.0, 1.0);
}

void Panel::baseClipRegion(const engine::Vector4& value) {
  baseClipRegion_ = {value.x, value.y, std::max(value.z, 0.0), std::max(value.w, 0.0)};
}

void Panel::clipSoftness(const engine::Vector2& value) {
  clipSoftness_ = {std::max(value.x, 0.0), std::max(value.y, 0.0)};
}

engine::Vector4 Panel::finalClipRegion() const {
  // The base region is ignored here, its centre included. On a 1920 by 1080 screen with an active
  // height of 720 the factor is 2/3, which gives 1280 by 720.
  if (clipping == Clipping::None) {
    double adjustment = Root::GetPixelSizeAdjustment(gameObject());
    return {clipOffset_.x, clipOffset_.y, std::max(engine::Screen::width(), 0) * adjustment,
            std::max(engine::Screen::height(), 0) * adjustment};
  }
  return {baseClipRegion_.x + clipOffset_.x, baseClipRegion_.y + clipOffset_.y, baseClipRegion_.z, baseClipRegion_.w};
}

std::vector<engine::Vector3> Panel::localCorners() const {
  engine::Vector4 r = finalClipRegion();
  double x0 = r.x - r.z / 2, x1 = r.x + r.z / 2, y0 = r.y - r.w / 2, y1 = r.y + r.w / 2;
  return {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
}

std::vector<engine::Vector3> Panel::worldCorners() const {
  auto corners = localCorners();
  for (auto& c : corners) c = transform()->TransformPoint(c);
  return corners;
}

engine::Vector3 Panel::WorldToLocal(const engine::Vector3& world) const { return transform()->InverseTransformPoint(world); }

double Panel::ClipAlpha(const engine::Vector3& world) const {
  if (!hasClipping()) return 1;
  engine::Vector3 p = WorldToLocal(world);
  engine::Vector4 r = finalClipRegion();
  // Half the size less the distance from the centre is the distance to the nearer edge. The
  // product makes corners fade on both axes: 0.5 by 0.5 shows 0.25.
  return EdgeAlpha(r.z / 2 - std::abs(p.x - r.x), clipSoftness_.x) * EdgeAlpha(r.w / 2 - std::abs(p.y - r.y), clipSoftness_.y);
}

engine::Vector3 Panel::CalculateConstrainOffset(engine::Vector2 min, engine::Vector2 max) const {
  engine::Vector4 r = finalClipRegion();
  return {ConstrainAxis(min.x, max.x, r.x - r.z / 2, r.x + r.z / 2),
          ConstrainAxis(min.y, max.y, r.y - r.w / 2, r.y + r.w / 2), 0};
}

std::vector<Widget*> Panel::widgets() const {
  std::vector<Widget*> out;
  // The search also meets widgets of nested panels; the Find test drops them. Find skips disabled
  // panels, so a disabled nested panel's widgets count here, and a disabled panel gets an empty
  // list itself.
  for (Widget* w : gameObject()->GetComponentsInChildren<Widget>())
    if (w->enabled() && Find(w->transform()) == this) out.push_back(w);
  std::stable_sort(out.begin(), out.end(), [](const Widget* a, const Widget* b) { return a->depth() < b->depth(); });
  return out;
}

Panel* Panel::Find(const engine::Transform* t) {
  for (; t; t = t->parent())
    if (Panel* p = t->gameObject()->GetComponent<Panel>(); p && p->enabled()) return p;
  return nullptr;
}

std::vector<Panel*> Panel::list() {
  std::vector<Panel*> out;
  for (Panel* p : engine::GameObject::FindObjectsOfType<Panel>())
    if (p->enabled()) out.push_back(p);
  std::stable_sort(out.begin(), out.end(), [](const Panel* a, const Panel* b) { return a->depth() < b->depth(); });
  return out;
}

int Panel::NextUnusedDepth() {
  // Unlike list(), this has no enabled test, so a disabled panel's depth stays taken.
  auto all = engine::GameObject::FindObjectsOfType<Panel>(true);
  if (all.empty()) return 0;
  // Starting from a real depth rather than 0 keeps negative ones right: −5 and −3 give −2.
  int top = all.front()->depth();
  for (const Panel* p : all) top = std::max(top, p->depth());
  return top + 1;
}

const char* ClippingName(Panel::Clipping clipping) { return EnumName(clipping, kClippingNames); }
Panel::Clipping ParseClipping(std::string_view name) { return ParseEnum<Panel::Clipping>(name, kClippingNames, "panel clipping"); }

}  // namespace ui
