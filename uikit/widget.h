// ui::Widget: the base of everything the kit draws. Geometry as data: depth (draw order),
// width and height in pixels, a pivot (which point of the rectangle sits at the object's
// position), a colour whose alpha is the widget's alpha, and a changed mark that every
// visible change sets and the renderer clears once it has drawn; optionally a box collider
// kept to its rectangle, for the event camera. Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "engine/vector.h"
#include "uikit/rect_base.h"

namespace ui {

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// The pivot's place in the rectangle: x 0 left .. 1 right, y 0 bottom .. 1 top.
engine::Vector2 PivotOffset(Pivot pivot);
const char* PivotName(Pivot pivot);
// Fails with a HostError listing the names when `name` is none of them.
Pivot ParsePivot(std::string_view name);

class Widget : public RectBase {
 public:
  int depth() const { return depth_; }
  void depth(int value);
  // Sizes are at least 0.
  int width() const { return width_; }
  void width(int value);
  int height() const { return height_; }
  void height(int value);
  Pivot pivot() const { return pivot_; }
  void pivot(Pivot value);
  engine::Vector2 pivotOffset() const { return PivotOffset(pivot_); }
  const engine::Color& color() const { return color_; }
  void color(const engine::Color& value);
  double alpha() const { return color_.a; }
  // Held to 0..1 (infinities included); NaN is refused with a HostError.
  void alpha(double value);

  // On: the object carries a box collider that covers the widget's rectangle and follows its
  // size and pivot, so the event camera's ray finds it where it shows (made when turned on).
  bool autoResizeBoxCollider() const { return autoResizeBoxCollider_; }
  void autoResizeBoxCollider(bool value);

  bool changed() const { return changed_; }
  void MarkAsChanged() { changed_ = true; }
  void ClearChanged() { changed_ = false; }

  // The rectangle's corners, bottom-left, top-left, top-right, bottom-right: around the
  // object's origin, and in the world (the object's position and scale applied).
  std::vector<engine::Vector3> localCorners() const override;
  std::vector<engine::Vector3> worldCorners() const override;

 private:
  int depth_ = 0;
  int width_ = 100;
  int height_ = 100;
  Pivot pivot_ = Pivot::Center;
  engine::Color color_;
  bool changed_ = true;
  bool autoResizeBoxCollider_ = false;

  void FitCollider();
};

}  // namespace ui
