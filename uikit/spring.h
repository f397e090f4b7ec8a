// One step of the kit's spring motions (spring panel, spring position, centring): the share of
// the remaining way covered in `seconds` at `strength` is 1 − e^(−strength × seconds), so equal
// times cover equal shares whatever the frame rate; closer than kSpringSnap the motion lands on
// its target. Pure functions, any thread.
#pragma once

#include <cmath>

#include "engine/vector.h"

namespace ui {

inline constexpr double kSpringSnap = 0.01;

inline double SpringFactor(double strength, double seconds) {
  return strength > 0 && seconds > 0 ? 1 - std::exp(-strength * seconds) : 0;
}

// Where a spring at `from` heading for `to` is after `seconds`; exactly `to` once it arrives.
inline engine::Vector3 SpringStep(engine::Vector3 from, engine::Vector3 to, double strength, double seconds) {
  engine::Vector3 next = from + (to - from) * SpringFactor(strength, seconds);
  return (to - next).magnitude() < kSpringSnap ? to : next;
}

}  // namespace ui
