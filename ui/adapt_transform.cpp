/*
 * Adjusts a transform's scale or position once, in Awake, to the shape of the screen. Outside full
 * screen the scaling components set originScale and the sideways moves do nothing, while
 * PositionUIHeightByRatio applies either way.
 */
#include "ui/adapt_transform.h"

#include <cmath>

#include "engine/transform.h"
#include "ui/notched_screen.h"
#include "ui/adaptation.h"

namespace {

using Adaptation::Constants;

bool FullScreen() { return Constants::isFullScreen; }

// r = max(16:9, s) / 16:9: how much wider than the design the screen is.
float WidthRatio() { return Adaptation::WideRatio() / Constants::OriginalRatio; }

// The signed move of a Right/Center/Left side by `amount`.
template <typename Side>
float SideMove(Side side, float percent, float amount) {
  // With percent 0.5 and an amount of 200, Right moves by 100 and Left by -100.
  if (side == Side::Right) return percent * amount;
  if (side == Side::Left) return -percent * amount;
  return 0;
}

}  // namespace

engine::Vector3 AdaptByRatio::GetRatio() {
  if (!FullScreen()) return {1, 1, 1};
  // The inverse of WidthRatio, so wider screens shrink the object: a 2:1 screen gives about 0.89.
  double k = Constants::OriginalRatio / Adaptation::WideRatio();
  return {k, k, k};
}

void AdaptByRatio::Awake() {
  engine::Transform* t = transform();
  if (!FullScreen()) {
    t->localScale = originScale;
    return;
  }
  originPosition = t->localPosition;
  t->localScale = engine::Vector3::Scale(originScale, GetRatio());
  // Uses the final scale, originScale included: an originScale of 2 and a ratio of 0.5 leave x
  // where it was.
  t->localPosition = {originPosition.x * t->localScale.x, originPosition.y * t->localScale.y, originPosition.z};
}

int AdaptPositionByRatio::GetMoveLength() { return FullScreen() ? Adaptation::ExtraWidth() : 0; }

void AdaptPositionByRatio::Awake() {
  if (FullScreen()) transform()->localPosition.x += SideMove(side, percent, static_cast<float>(Adaptation::ExtraWidth()));
}

void AdaptSpecialPosition::Awake() {
  if (!FullScreen()) return;
  int length = AdaptSpecialScreen::GetSpecialLenght();
  transform()->localPosition.x += SideMove(side, percent, static_cast<float>(length));
}

void AdaptUISpriteByWidth::Awake() {
  engine::Transform* t = transform();
  if (!FullScreen()) {
    t->localScale = originScale;
    return;
  }
  float r = WidthRatio();
  // A percent of 1 makes the last factor 1, leaving plain r. With r at 1.25, a percent of 2 gives
  // 1.25 × 1.25 = 1.5625 times the origin.
  float x = r * static_cast<float>(originScale.x) * ((r - 1) * (percent - 1) + 1);
  t->localScale = {x, originScale.y, originScale.z};
}

void AdaptUpByRatio::Awake() {
  engine::Transform* t = transform();
  if (!FullScreen()) {
    t->localScale = originScale;
    return;
  }
  float r = WidthRatio();
  auto axis = [r](double origin, double f) {
    float ff = static_cast<float>(f);
    // Blends between no change at f = 0 and the full r at f = 1: r = 1.5 with f = 0.5 gives 1.25.
    return static_cast<float>(origin) * (r * ff + 1 - ff);
  };
  t->localScale = {axis(originScale.x, factor.x), axis(originScale.y, factor.y), axis(originScale.z, factor.z)};
}

void PositionUIHeightByRatio::Awake() {
  engine::Vector3& p = transform()->localPosition;
  // Floor rounds toward minus infinity, so -10.5 becomes -11.
  p.y = std::floor(static_cast<float>(p.y) + rate * static_cast<float>(Adaptation::ExtraHeight()));
}
