/*
 * Gives small numeric helpers and measures the widgets under an object. Both bounds functions
 * share one template and differ only in how they map each world corner before it joins the box.
 */
#include "uikit/math.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/game_object.h"
#include "uikit/spring.h"
#include "uikit/widget.h"

namespace ui {
namespace {

template <typename Map>
engine::Bounds WidgetBounds(const engine::Transform* content, Map map) {
  std::optional<engine::Bounds> box;
  for (Widget* w : content->gameObject()->GetComponentsInChildren<Widget>()) {
    if (!w->enabled()) continue;
    for (const engine::Vector3& corner : w->worldCorners()) {
      engine::Vector3 p = map(corner);
      // The first corner starts the box; starting from a default one could wrongly take in the
      // origin.
      if (box) box->Encapsulate(p);
      else box = engine::Bounds(p, {});
    }
  }
  return box ? *box : engine::Bounds(map(content->position()), {});
}

}  // namespace

// The factor is not clamped: 1.5 goes past `to` by half the distance.
double Math::Lerp(double from, double to, double factor) { return from + (to - from) * factor; }

int Math::ClampIndex(int value, int max) { return max <= 0 ? 0 : std::clamp(value, 0, max - 1); }

int Math::RepeatIndex(int value, int max) {
  if (max <= 0) return 0;
  // The remainder takes the sign of `value`: -1 % 5 is -1, which becomes 4.
  int r = value % max;
  return r < 0 ? r + max : r;
}

double Math::WrapAngle(double degrees) {
  // fmod leaves a value strictly between -360 and 360, so one correction is enough: 270 becomes
  // -90, and -180 becomes 180.
  double a = std::fmod(degrees, 360.0);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

double Math::SpringLerp(double strength, double seconds) { return SpringFactor(strength, seconds); }

engine::Bounds Math::CalculateAbsoluteWidgetBounds(const engine::Transform* content) {
  return WidgetBounds(content, [](engine::Vector3 p) { return p; });
}

engine::Bounds Math::CalculateRelativeWidgetBounds(const engine::Transform* relativeTo, const engine::Transform* content) {
  return WidgetBounds(content, [relativeTo](engine::Vector3 p) { return relativeTo->InverseTransformPoint(p); });
}

}  // namespace ui
