/*
 * Reduces the container, or the screen when there is none, to two opposite world corners, then
 * interpolates between them. Update repeats this each frame until runOnlyOnce disables the
 * component after its first Apply.
 */
#include "uikit/anchor.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "uikit/root.h"

namespace ui {
namespace {

// The side's point as shares of the rectangle, x 0 left .. 1 right, y 0 bottom .. 1 top.
engine::Vector2 SidePoint(Anchor::Side side) {
  // The order has to match Anchor::Side, whose value is the index: TopRight is 4 and gives {1, 1}.
  constexpr engine::Vector2 kPoints[] = {{0, 0}, {0, 0.5}, {0, 1}, {0.5, 1}, {1, 1}, {1, 0.5}, {1, 0}, {0.5, 0}, {0.5, 0.5}};
  return kPoints[static_cast<int>(side)];
}

}  // namespace

void Anchor::Apply() {
  engine::Vector3 lo, hi, scale{1, 1, 1};
  if (Widget* w = container.get()) {
    auto corners = w->worldCorners();
    lo = corners[0], hi = corners[2], scale = w->transform()->lossyScale();
  } else {
    Root* root = Root::Find(gameObject());
    engine::Transform* space = root ? root->transform() : nullptr;
    double k = root ? root->pixelSizeAdjustment() : 1.0;
    double hw = engine::Screen::width() * k / 2, hh = engine::Screen::height() * k / 2;
    lo = space ? space->TransformPoint({-hw, -hh, 0}) : engine::Vector3{-hw, -hh, 0};
    hi = space ? space->TransformPoint({hw, hh, 0}) : engine::Vector3{hw, hh, 0};
    if (space) scale = space->lossyScale();
  }
  engine::Vector2 at = SidePoint(side) + relativeOffset;
  // With corners at x -2 and 2, side Right and a relativeOffset.x of -0.25, the share is 0.75 and
  // x becomes 1. The scale turns pixelOffset into world units.
  engine::Vector3 world{lo.x + (hi.x - lo.x) * at.x + pixelOffset.x * scale.x,
                        lo.y + (hi.y - lo.y) * at.y + pixelOffset.y * scale.y, transform()->position().z};
  transform()->position(world);
}

void Anchor::Update() {
  Apply();
  if (runOnlyOnce) enabled(false);
}

}  // namespace ui
