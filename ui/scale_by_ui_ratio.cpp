/*
 * Set computes the scale and records the screen size it used; Update compares against that record
 * and calls Set again on a difference or when its timer runs out.
 */
#include "ui/scale_by_ui_ratio.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "ui/adaptation.h"

void ScaleByUIRatio::Set() {
  preScreenWidth = engine::Screen::width();
  preScreenHeight = engine::Screen::height();
  float a = std::min(Adaptation::ScreenRatio(), maxRatio);
  float k = Inverse ? OriginRatio / a : a / OriginRatio;
  engine::Vector3 current = transform()->localScale;
  // The power applies to the product: scaleX 1, k 4/3 and pow 2 give about 1.78. With IsScaleX
  // off, z still takes the current x.
  double x = IsScaleX ? std::pow(scaleX * k, pow) : current.x;
  double y = IsScaleY ? std::pow(scaleY * k, pow) : current.y;
  transform()->localScale = {x, y, x};
}

void ScaleByUIRatio::Update() {
  if (engine::Screen::width() != preScreenWidth || engine::Screen::height() != preScreenHeight) {
    Set();
    // Returns without touching timer, so the timed pass may follow sooner than 0.5 s.
    return;
  }
  timer += static_cast<float>(engine::Time::deltaTime());
  if (timer >= 0.5f) {
    timer = 0;
    Set();
  }
}
