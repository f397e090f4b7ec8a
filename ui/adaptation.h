// The design size the UI is laid out for (1280 × 720, 16:9) and the measures of the current
// screen that the adaptation components (adapt_*.h, scale_*.h) correct by, all in 32-bit floats
// as the layout rules are written. A screen with a side of 0 or less counts as 16:9, so nothing
// divides by it. Main thread only.
#pragma once

namespace Adaptation {

struct Constants {
  static inline bool isFullScreen = true;
  static constexpr float OriginalRatio = 16.0f / 9.0f;
  static constexpr float MaxRatio = 16.0f / 9.0f;
  static constexpr int uiWidth = 1280;
  static constexpr int uiHeight = 720;
};

// s: the screen's width over its height (16:9 for a screen with no area).
float ScreenRatio();
// max(16:9, s) and min(16:9, s).
float WideRatio();
float NarrowRatio();
// floor(wide × 720 − 1280): the design width gained on a screen wider than 16:9, else 0.
int ExtraWidth();
// floor(1280 / narrow − 720): the design height gained on a screen narrower than 16:9, else 0.
int ExtraHeight();

}  // namespace Adaptation
