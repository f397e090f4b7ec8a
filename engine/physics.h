// Box colliders and ray casts. A BoxCollider is an axis-aligned box around its object's world
// position (center and size scaled by the object's world scale; rotation is not applied by
// the headless stand-in). Ray casts see enabled colliders of active objects whose layer is in
// the mask, and report the nearest hit. Main thread only.
#pragma once

#include <limits>
#include <vector>

#include "engine/component.h"
#include "engine/vector.h"

namespace engine {

class BoxCollider : public Component {
 public:
  Vector3 center;
  Vector3 size{1, 1, 1};
  bool enabled = true;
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
