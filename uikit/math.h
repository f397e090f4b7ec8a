// ui::Math: the kit's math helpers: index wrapping and clamping, angle wrapping, the spring
// factor, and the bounds of the widgets under an object (in the world, or in the space of
// another object, as scroll views, tables and centring measure their content). Rotation is not
// applied (as everywhere in the headless engine). Main thread only (the bounds read objects).
#pragma once

#include "engine/bounds.h"

namespace engine {
class Transform;
}

namespace ui {

class Math {
 public:
  static double Lerp(double from, double to, double factor);
  // `value` kept within 0 .. max − 1 (0 when max ≤ 0).
  static int ClampIndex(int value, int max);
  // `value` wrapped around into 0 .. max − 1 (0 when max ≤ 0).
  static int RepeatIndex(int value, int max);
  // An angle in degrees brought into (−180, 180].
  static double WrapAngle(double degrees);
  // The share of the remaining way a spring of `strength` covers in `seconds`.
  static double SpringLerp(double strength, double seconds);

  // The box around the active widgets at and under `content` in the world (zero size at its
  // position when there are none).
  static engine::Bounds CalculateAbsoluteWidgetBounds(const engine::Transform* content);
  // The same box in `relativeTo`'s local space.
  static engine::Bounds CalculateRelativeWidgetBounds(const engine::Transform* relativeTo,
                                                      const engine::Transform* content);
};

}  // namespace ui
