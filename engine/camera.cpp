/*
 * Converts points between world, viewport (0..1) and screen pixels for a camera looking along +z.
 * The viewport pair holds the projection math; the screen functions only rescale through pixelRect
 * and delegate to it, so a change to the projection belongs in that pair. In all of them z carries
 * the distance from the eye.
 */
#include "engine/camera.h"

#include <cmath>
#include <numbers>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/vector_json.h"

namespace engine {
namespace {

// Dividing by 360 halves the angle and converts it to radians at once: 60 degrees gives tan(30°),
// about 0.577.
double TanHalf(double fovDegrees) { return std::tan(fovDegrees * std::numbers::pi / 360.0); }

}  // namespace

Camera* Camera::main() {
  for (Camera* c : GameObject::FindObjectsOfType<Camera>())
    if (c->enabled() && c->gameObject()->tag == "MainCamera") return c;
  return nullptr;
}

Rect Camera::pixelRect() const {
  double w = Screen::width(), h = Screen::height();
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

double Camera::aspect() const {
  Rect p = pixelRect();
  return p.height > 0 ? p.width / p.height : 1.0;
}

// Maps 0..1 to -1..1 and scales by the half extents: with orthographicSize 5 and aspect 2,
// viewport (1, 0.5) lies 10 units right of the eye and level with it.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  Vector3 eye = transform()->position();
  double halfH = orthographic ? orthographicSize : v.z * TanHalf(fieldOfView);
  double halfW = halfH * aspect();
  return {eye.x + (v.x * 2 - 1) * halfW, eye.y + (v.y * 2 - 1) * halfH, eye.z + v.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 eye = transform()->position();
  double dist = world.z - eye.z;
  double halfH = orthographic ? orthographicSize : dist * TanHalf(fieldOfView);
  double halfW = halfH * aspect();
  // A perspective view has no extent at the eye's own depth, so this avoids dividing by zero.
  if (halfH == 0 || halfW == 0) return {0, 0, dist};
  return {((world.x - eye.x) / halfW + 1) / 2, ((world.y - eye.y) / halfH + 1) / 2, dist};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  Rect p = pixelRect();
  Vector3 v{p.width > 0 ? (s.x - p.x) / p.width : 0, p.height > 0 ? (s.y - p.y) / p.height : 0, s.z};
  return ViewportToWorldPoint(v);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Rect p = pixelRect();
  Vector3 v = WorldToViewportPoint(world);
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

// Orthographic rays are parallel, so only the origin varies; perspective rays fan out from the eye
// but start on the near plane. A near plane at 0 puts both points together, and the direction
// falls back to +z.
Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
  if (orthographic) {
    Vector3 origin = ScreenToWorldPoint({screenPoint.x, screenPoint.y, nearClipPlane});
    return {origin, {0, 0, 1}};
  }
  Vector3 eye = transform()->position();
  Vector3 onNear = ScreenToWorldPoint({screenPoint.x, screenPoint.y, nearClipPlane});
  Vector3 dir = onNear - eye;
  double len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  return {onNear, len > 0 ? dir * (1.0 / len) : Vector3{0, 0, 1}};
}

void RegisterCameraClasses() {
  ClassRegistry::Instance()
      .Register<Camera>("engine.Camera")
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth);
  ClassRegistry::Instance()
      .Register<BoxCollider>("engine.BoxCollider")
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size);
}

}  // namespace engine
