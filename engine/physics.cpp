/*
 * Casts rays against box colliders. RaycastAll brings the direction to unit length, filters the
 * colliders by enabled flag and layer, runs the slab test on each one's world bounds and sorts the
 * hits; Raycast takes the first. Colliders are looked up again on each cast, so nothing is cached
 * between calls.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace engine {
namespace {

// Slab test of a ray against an axis-aligned box; the entry distance, or a negative value.
double Intersect(const Ray& ray, const Vector3& lo, const Vector3& hi) {
  // Starting at 0 rejects boxes behind the origin. For z from 4 to 6 and origin 0, direction +z
  // gives 4; direction -z gives the span -6 to -4, so tmin 0 exceeds tmax -4.
  double tmin = 0, tmax = Physics::Infinity;
  const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const double l[3] = {lo.x, lo.y, lo.z};
  const double h[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them, and dividing by its near-zero
    // component would give infinities or NaN.
    if (std::abs(d[i]) < 1e-12) {
      if (o[i] < l[i] || o[i] > h[i]) return -1;
      continue;
    }
    double t1 = (l[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return -1;
  }
  return tmin;
}

}  // namespace

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Transform* Collision::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }

Bounds BoxCollider::bounds() const {
  // A negative scale mirrors the centre but must not give a negative extent: size 2 at scale -3
  // becomes 6, and centre 1 moves to -3.
  Vector3 scale = transform()->lossyScale();
  Vector3 size3 = Vector3::Scale(size, scale);
  return Bounds(transform()->position() + Vector3::Scale(center, scale),
                {std::abs(size3.x), std::abs(size3.y), std::abs(size3.z)});
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, double maxDistance, int layerMask) {
  double len = std::sqrt(ray.direction.x * ray.direction.x + ray.direction.y * ray.direction.y +
                         ray.direction.z * ray.direction.z);
  std::vector<RaycastHit> hits;
  if (len == 0) return hits;
  // With a unit direction, t is a world distance that can be compared with maxDistance.
  Ray unit{ray.origin, ray.direction * (1.0 / len)};
  for (BoxCollider* c : GameObject::FindObjectsOfType<BoxCollider>()) {
    if (!c->enabled || !(layerMask & (1 << c->gameObject()->layer))) continue;
    Bounds box = c->bounds();
    if (box.Contains(unit.origin)) continue;
    double t = Intersect(unit, box.min(), box.max());
    if (t < 0 || t > maxDistance) continue;
    hits.push_back({c, unit.origin + unit.direction * t, t});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, double maxDistance, int layerMask) {
  auto hits = RaycastAll(ray, maxDistance, layerMask);
  // On a miss the caller's hit is left untouched.
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

}  // namespace engine
