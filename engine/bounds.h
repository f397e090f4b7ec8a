// engine::Bounds: an axis-aligned box given by its centre and extents (half its size), as
// colliders, widget measurements and scroll views use it. Plain value; any thread.
#pragma once

#include "engine/vector.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  Bounds() = default;
  // A box of `size` around `center`.
  Bounds(Vector3 center, Vector3 size) : center(center), extents(size * 0.5) {}

  Vector3 size() const { return extents * 2; }
  void size(Vector3 value) { extents = value * 0.5; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 lo, Vector3 hi) {
    center = (lo + hi) * 0.5;
    extents = (hi - lo) * 0.5;
  }
  // Grows the box to hold `point` (or the whole of `other`).
  void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
  void Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
  }
  // Grows every side by amount / 2.
  void Expand(double amount) { extents = extents + Vector3{amount, amount, amount} * 0.5; }
  // Boundaries included.
  bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  bool operator==(const Bounds&) const = default;
};

}  // namespace engine
