// engine::AnimationCurve: a curve through keyframes (time, value, in and out tangents), cubic
// Hermite between neighbouring keys and flat outside them. Tweens shape their factor with one.
// JSON form: an array of [time, value, inTangent, outTangent] keys (tangents may be left out: 0).
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

struct Keyframe {
  double time = 0;
  double value = 0;
  double inTangent = 0;
  double outTangent = 0;
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // The straight line from (0, 0) to (1, 1).
  static AnimationCurve Linear();

  const std::vector<Keyframe>& keys() const { return keys_; }
  // 0 without keys; the first or last key's value before or after them.
  double Evaluate(double time) const;
  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

void to_json(nlohmann::json& j, const AnimationCurve& curve);
// Fails with a HostError naming the bad key.
void from_json(const nlohmann::json& j, AnimationCurve& curve);

}  // namespace engine
