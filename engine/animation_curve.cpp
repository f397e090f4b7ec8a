/*
 * Evaluates a piecewise cubic over keys sorted once at construction, and converts the keys to and
 * from JSON. The binary search in Evaluate depends on that sort, and from_json builds through the
 * same constructor. It assigns the curve last, so a rejected key leaves the target unchanged.
 */
#include "engine/animation_curve.h"

#include <algorithm>
#include <string>

#include "engine/error.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys with equal times keep their given order; between the end keys, Evaluate at a
  // shared time returns the value of the last of them.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear() { return AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}); }

double AnimationCurve::Evaluate(double time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](double t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  double span = b.time - a.time;
  if (span <= 0) return b.value;
  // Tangents are slopes per unit of time, so they are scaled by span to suit t in 0..1. From (0,
  // 0) with out tangent 1 to (2, 10) with in tangent 0, time 1 gives t = 0.5 and 0.125 * 2 * 1 +
  // 0.5 * 10 = 5.25.
  double t = (time - a.time) / span;
  double t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * span * a.outTangent + (-2 * t3 + 3 * t2) * b.value +
         (t3 - t2) * span * b.inTangent;
}

void to_json(nlohmann::json& j, const AnimationCurve& curve) {
  j = nlohmann::json::array();
  for (const Keyframe& k : curve.keys()) j.push_back({k.time, k.value, k.inTangent, k.outTangent});
}

void from_json(const nlohmann::json& j, AnimationCurve& curve) {
  if (!j.is_array()) throw HostError("a curve is an array of [time, value, inTangent, outTangent] keys");
  std::vector<Keyframe> keys;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const auto& k = j[i];
    bool ok = k.is_array() && k.size() >= 2 && k.size() <= 4;
    for (std::size_t n = 0; ok && n < k.size(); ++n) ok = k[n].is_number();
    if (!ok) throw HostError("curve key " + std::to_string(i) + " is not an array of 2 to 4 numbers");
    Keyframe key{k[0].get<double>(), k[1].get<double>()};
    if (k.size() > 2) key.inTangent = k[2].get<double>();
    if (k.size() > 3) key.outTangent = k[3].get<double>();
    keys.push_back(key);
  }
  curve = AnimationCurve(std::move(keys));
}

}  // namespace engine
