// render::ScreenSpace: where world positions land on the screen, the origin at the screen's
// centre and y up. Widgets outside a UI root are placed in UI pixels of the 1280 × 720 design: a
// screen of another shape shows the whole design area, scaled by the smaller of its width / 1280
// and height / 720, so a wider screen gains design width and a narrower one design height (as
// screen adaptation assumes). Under a UI root (which scales its tree so the screen's height spans
// two world units) the camera's view applies: half the screen's height in pixels per world unit.
// Pixels are addressed from the top-left corner, y down. Pure, any thread.
#pragma once

#include "engine/vector.h"

namespace render {

// A rectangle in pixels (fractional), left ≤ right, top ≤ bottom.
struct PixelRect {
  double left = 0, top = 0, right = 0, bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
  bool operator==(const PixelRect&) const = default;
};

// Whole pixels: the pixels whose centres lie inside a PixelRect, [x0, x1) × [y0, y1).
struct PixelSpan {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool operator==(const PixelSpan&) const = default;
};

PixelSpan Covered(const PixelRect& rect);
PixelSpan Intersect(const PixelSpan& a, const PixelSpan& b);

class ScreenSpace {
 public:
  static constexpr double kDesignWidth = 1280;
  static constexpr double kDesignHeight = 720;

  // The design's placement.
  ScreenSpace(int screenWidth, int screenHeight);
  // The camera's, under a UI root.
  static ScreenSpace UnderRoot(int screenWidth, int screenHeight);
  // Pixels per UI unit.
  double scale() const { return scale_; }
  engine::Vector2 ToPixels(const engine::Vector3& world) const;
  // The pixel rectangle of a widget from its world corners (bottom-left, top-left, top-right,
  // bottom-right; rotation is not drawn).
  PixelRect ToPixels(const engine::Vector3& bottomLeft, const engine::Vector3& topRight) const;

 private:
  double scale_;
  double centreX_, centreY_;
};

}  // namespace render
