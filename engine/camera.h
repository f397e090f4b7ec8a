// engine::Camera: what the screen shows. Orthographic or perspective, looking along +z from its
// object's world position (rotation is not applied by the headless stand-in), with a viewport
// rectangle in 0..1 screen units. Camera::main() is the first enabled camera tagged
// "MainCamera" on an active object. Screen points are pixels from the bottom-left corner of
// engine::Screen. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/vector.h"

namespace engine {

class Camera : public Behaviour {
 public:
  bool orthographic = true;
  double orthographicSize = 1.0;  // half the view's height in world units
  double fieldOfView = 60.0;      // vertical, degrees
  double nearClipPlane = 0.3;
  double farClipPlane = 1000.0;
  Rect rect{0, 0, 1, 1};  // viewport, in 0..1 of the screen
  double depth = 0;

  static Camera* main();

  Rect pixelRect() const;
  double aspect() const;
  Ray ScreenPointToRay(const Vector3& screenPoint) const;
  Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;  // z: distance from the camera
  Vector3 WorldToScreenPoint(const Vector3& world) const;        // z: distance from the camera
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
};

// Registers "engine.Camera" and "engine.BoxCollider" with the class registry, so scenes,
// templates and AddComponent make them (the event camera and what it hits).
void RegisterCameraClasses();

}  // namespace engine
