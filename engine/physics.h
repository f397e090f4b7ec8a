// Box colliders and ray casts. A BoxCollider is an axis-aligned box around its object's world
// position (center and size scaled by the object's world scale; rotation is not applied by
// the headless stand-in). Ray casts see enabled colliders of active objects whose layer is in
// the mask, and report the nearest hit; a box that holds the ray's origin (its faces included)
// is not hit, so a ray cast from a point on or in an overlay finds what lies beyond it.
// Collision records what two colliders touched with. Main thread only.
#pragma once

#include <limits>
#include <vector>

#include "engine/bounds.h"
#include "engine/component.h"
#include "engine/vector.h"

namespace engine {

// The base of colliders: what ray casts and collisions see.
class Collider : public Component {
 public:
  bool enabled = true;
  // The collider's extent in the world.
  virtual Bounds bounds() const = 0;
};

class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size{1, 1, 1};
  Bounds bounds() const override;
};

// What a collision reports: the other collider and the speed they met at.
struct Collision {
  Collider* collider = nullptr;
  Vector3 relativeVelocity;
  Transform* transform() const;
  GameObject* gameObject() const;
};

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vector3 point;
  double distance = 0;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 2;
  static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
  static constexpr double Infinity = std::numeric_limits<double>::infinity();

  static bool Raycast(const Ray& ray, RaycastHit& hit, double maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, double maxDistance = Infinity,
                                            int layerMask = DefaultRaycastLayers);
};

}  // namespace engine
