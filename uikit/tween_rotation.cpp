/*
 * Blends Euler angles as plain numbers and writes them to the transform as the local rotation.
 */
#include "uikit/tween_rotation.h"

#include "engine/transform.h"

namespace ui {

engine::Vector3 TweenRotation::value() const { return transform()->localEulerAngles; }
void TweenRotation::value(const engine::Vector3& eulerAngles) { transform()->SetLocalEulerAngles(eulerAngles); }

// From 350 to 10, a factor of 0.5 gives 180, not 0.
void TweenRotation::OnUpdate(double factor, bool) { value(from * (1 - factor) + to * factor); }

TweenRotation* TweenRotation::Begin(engine::GameObject* go, double duration, const engine::Vector3& eulerAngles) {
  return BeginTo<TweenRotation>(go, duration, engine::CheckFinite(eulerAngles, "the angles of TweenRotation.Begin"));
}

}  // namespace ui
