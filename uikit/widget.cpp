/*
 * Each setter acts only on a value that differs, so rewriting the same one leaves the changed mark
 * alone. Size and pivot setters also refit the collider, which shares its geometry with the corner
 * methods through the pivot offset.
 */
#include "uikit/widget.h"

#include "engine/game_object.h"
#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/error.h"
#include "engine/transform.h"
#include "uikit/enum_names.h"

namespace ui {
namespace {

// Indexed by the enum's value, so the order must match Pivot's declaration.
constexpr const char* kPivotNames[] = {"TopLeft", "Top", "TopRight", "Left", "Center",
                                       "Right", "BottomLeft", "Bottom", "BottomRight"};

}  // namespace

engine::Vector2 PivotOffset(Pivot pivot) {
  int i = static_cast<int>(pivot);
  // Relies on Pivot running row by row from the top: Right is 5, so column 2 gives x 1.0 and row 1
  // gives y 0.5.
  return {(i % 3) * 0.5, 1.0 - (i / 3) * 0.5};
}

const char* PivotName(Pivot pivot) { return kPivotNames[static_cast<int>(pivot)]; }

Pivot ParsePivot(std::string_view name) { return ParseEnum<Pivot>(name, kPivotNames, "pivot"); }

void Widget::depth(int value) {
  if (depth_ != value) depth_ = value, changed_ = true;
}

void Widget::width(int value) {
  value = std::max(value, 0);
  if (width_ != value) width_ = value, changed_ = true, FitCollider();
}

void Widget::height(int value) {
  value = std::max(value, 0);
  if (height_ != value) height_ = value, changed_ = true, FitCollider();
}

void Widget::pivot(Pivot value) {
  if (pivot_ != value) pivot_ = value, changed_ = true, FitCollider();
}

void Widget::autoResizeBoxCollider(bool value) {
  autoResizeBoxCollider_ = value;
  FitCollider();
}

void Widget::FitCollider() {
  // Without an object there is nothing to fit; a later size or pivot change tries again.
  if (!autoResizeBoxCollider_ || !gameObject()) return;
  auto* collider = gameObject()->GetComponent<engine::BoxCollider>();
  if (!collider) collider = gameObject()->AddComponent<engine::BoxCollider>();
  engine::Vector2 pivot = pivotOffset();
  // Offset from pivot to middle: TopLeft at 100 by 40 gives (50, -20).
  collider->center = {(0.5 - pivot.x) * width_, (0.5 - pivot.y) * height_, 0};
  collider->size = {static_cast<double>(width_), static_cast<double>(height_), 0};
}

void Widget::color(const engine::Color& value) {
  if (!(color_ == value)) color_ = value, changed_ = true;
}

void Widget::alpha(double value) {
  // NaN must stop here: clamp would let it through, and it never equals itself, so every later
  // write would mark a change.
  if (std::isnan(value)) throw engine::HostError("Widget.alpha must be a number from 0 to 1, got nan");
  value = std::clamp(value, 0.0, 1.0);
  if (color_.a != value) color_.a = value, changed_ = true;
}

std::vector<engine::Vector3> Widget::localCorners() const {
  engine::Vector2 offset = pivotOffset();
  // With that same TopLeft example, x runs 0 to 100 and y -40 to 0.
  double x0 = -offset.x * width_, y0 = -offset.y * height_;
  double x1 = x0 + width_, y1 = y0 + height_;
  return {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
}

std::vector<engine::Vector3> Widget::worldCorners() const {
  auto corners = localCorners();
  for (auto& c : corners) c = transform()->TransformPoint(c);
  return corners;
}

}  // namespace ui
