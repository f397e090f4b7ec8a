// The interpolation the tweens share: value = (1 − factor) × from + factor × to.
// InterpolateWhole is for whole-number tweens: the end points come out exactly (factor 0 and 1),
// values in between are computed in extended precision and truncated toward zero, and a shaped
// factor outside 0..1 (a curve that overshoots) saturates at the type's limits instead of
// converting out of range. LerpColor blends every channel with the factor clamped to 0..1.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/vector.h"

template <typename T>
T InterpolateWhole(T from, T to, double factor) {
  static_assert(std::numeric_limits<T>::is_integer);
  if (factor == 0 || std::isnan(factor)) return from;
  if (factor == 1) return to;
  const long double f = factor;
  long double v = std::trunc((1 - f) * static_cast<long double>(from) + f * static_cast<long double>(to));
  long double lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
  if (factor > 0 && factor < 1) lo = std::min(from, to), hi = std::max(from, to);  // rounding stays between the ends
  if (v <= lo) return static_cast<T>(lo);
  if (v >= hi) return static_cast<T>(hi);
  return static_cast<T>(v);
}

inline engine::Color LerpColor(const engine::Color& from, const engine::Color& to, double factor) {
  double f = std::clamp(factor, 0.0, 1.0);
  auto mix = [f](double a, double b) { return a + (b - a) * f; };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}
