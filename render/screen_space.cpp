/*
 * Turns world positions into pixel rectangles by scaling about the screen's centre, then into
 * whole-pixel spans, using one rounding rule for all four edges.
 */
#include "render/screen_space.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// The first whole pixel whose centre is at or right of `edge`, kept inside int range.
int FirstCentreFrom(double edge) {
  // Pixel n has its centre at n + 0.5: edge 10.5 gives 10, edge 10.6 gives 11.
  double v = std::ceil(edge - 0.5);
  // Only NaN differs from itself, and casting it to int would be undefined.
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

PixelSpan Covered(const PixelRect& r) {
  return {FirstCentreFrom(r.left), FirstCentreFrom(r.top), FirstCentreFrom(r.right), FirstCentreFrom(r.bottom)};
}

// Rectangles that do not meet give x0 >= x1 or y0 >= y1, which empty() reports.
PixelSpan Intersect(const PixelSpan& a, const PixelSpan& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

ScreenSpace::ScreenSpace(int screenWidth, int screenHeight)
    : scale_(std::min(screenWidth / kDesignWidth, screenHeight / kDesignHeight)),
      centreX_(screenWidth / 2.0),
      centreY_(screenHeight / 2.0) {}

ScreenSpace ScreenSpace::UnderRoot(int screenWidth, int screenHeight) {
  ScreenSpace space(screenWidth, screenHeight);
  space.scale_ = screenHeight / 2.0;
  return space;
}

engine::Vector2 ScreenSpace::ToPixels(const engine::Vector3& world) const {
  return {centreX_ + world.x * scale_, centreY_ - world.y * scale_};
}

PixelRect ScreenSpace::ToPixels(const engine::Vector3& bottomLeft, const engine::Vector3& topRight) const {
  engine::Vector2 a = ToPixels(bottomLeft), b = ToPixels(topRight);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace render
