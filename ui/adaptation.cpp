/*
 * Reads the screen size afresh on each call and turns its ratio into extra design width or height,
 * so a resized screen shows in the next call.
 */
#include "ui/adaptation.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"

namespace Adaptation {

float ScreenRatio() {
  int w = engine::Screen::width(), h = engine::Screen::height();
  if (w <= 0 || h <= 0) return Constants::OriginalRatio;
  return static_cast<float>(w) / static_cast<float>(h);
}

float WideRatio() { return std::max(Constants::OriginalRatio, ScreenRatio()); }
float NarrowRatio() { return std::min(Constants::OriginalRatio, ScreenRatio()); }

int ExtraWidth() {
  // At 2560 × 1080 the ratio is about 2.370, which gives 1706.67 − 1280 = 426.67, so 426.
  float gained = WideRatio() * static_cast<float>(Constants::uiHeight) - static_cast<float>(Constants::uiWidth);
  return static_cast<int>(std::floor(gained));
}

int ExtraHeight() {
  // A 3:2 screen gives 853.33 − 720 = 133.33, so 133.
  float gained = static_cast<float>(Constants::uiWidth) / NarrowRatio() - static_cast<float>(Constants::uiHeight);
  return static_cast<int>(std::floor(gained));
}

}  // namespace Adaptation
