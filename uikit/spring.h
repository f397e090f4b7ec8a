// One step of the kit's spring motions (spring panel, spring position, centring): the share of
// the remaining way covered in `seconds` at `strength` is 1 − e^(−strength × seconds), so equal
// times cover equal shares whatever the frame rate; closer than kSpringSnap the motion lands on
// its target. Pure functions, any thread.
#pragma once

#include <cmath>
#include <string>

#include "engine/debug.h"
#include "engine/game_object.h"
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

// Whether a spring may run: a finite target and strength. Scripts may write both fields
// directly; a spring given NaN or an infinity logs why and the caller stops it, so the object
// it moves keeps a finite place.
inline bool SpringCanRun(const engine::Vector3& target, double strength, const char* kind, const engine::GameObject& go) {
  if (std::isfinite(target.x) && std::isfinite(target.y) && std::isfinite(target.z) && std::isfinite(strength))
    return true;
  engine::Debug::LogError(std::string(kind) + " on '" + go.name() + "' stops: its target and strength must be finite");
  return false;
}

}  // namespace ui
