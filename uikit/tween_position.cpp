/*
 * Blends two positions linearly at each sample, with reads and writes going through the transform
 * in the space that worldSpace selects.
 */
#include "uikit/tween_position.h"

#include "engine/transform.h"

namespace ui {

engine::Vector3 TweenPosition::value() const { return worldSpace ? transform()->position() : transform()->localPosition; }

void TweenPosition::value(const engine::Vector3& position) {
  if (worldSpace) transform()->position(position);
  else transform()->SetLocalPosition(position);
}

void TweenPosition::OnUpdate(double factor, bool) { value(from * (1 - factor) + to * factor); }

TweenPosition* TweenPosition::Begin(engine::GameObject* go, double duration, const engine::Vector3& position) {
  // The target goes through CheckFinite before BeginTo adds or resets a tween on the object.
  return BeginTo<TweenPosition>(go, duration, engine::CheckFinite(position, "the position of TweenPosition.Begin"));
}

}  // namespace ui
