// The last step the tweens' Begin operations share: a duration of 0 or less shows the end value
// at once (sampled at factor 1 as finished) and leaves the tween disabled.
#pragma once

template <typename T>
T* ShowAtOnceIfInstant(T* tween, double duration) {
  if (duration <= 0) {
    tween->Sample(1, true);
    tween->enabled(false);
  }
  return tween;
}
