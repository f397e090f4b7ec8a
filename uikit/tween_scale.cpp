/*
 * Blends two local scales linearly at each sample.
 */
#include "uikit/tween_scale.h"

#include "engine/transform.h"

namespace ui {

engine::Vector3 TweenScale::value() const { return transform()->localScale; }
void TweenScale::value(const engine::Vector3& scale) { transform()->SetLocalScale(scale); }

// The factor is not clamped here: from 1 to 2, a curve result of 1.1 gives 2.1.
void TweenScale::OnUpdate(double factor, bool) { value(from * (1 - factor) + to * factor); }

TweenScale* TweenScale::Begin(engine::GameObject* go, double duration, const engine::Vector3& scale) {
  return BeginTo<TweenScale>(go, duration, engine::CheckFinite(scale, "the scale of TweenScale.Begin"));
}

}  // namespace ui
