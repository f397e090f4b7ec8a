/*
 * Turns a click into one value for a callback list: a number stored on the component, or the name
 * of the object that a physics ray meets at the moment of the click.
 */
#include "ui/int_button.h"

#include "engine/game_object.h"
#include "engine/physics.h"
#include "uikit/event_camera.h"

void IntButton::OnClick() {
  if (enabled() && !onClick.empty()) onClick(number);
}

void ThroughNameButton::OnClick() {
  if (onClick.empty()) return;
  auto* collider = GetComponent<engine::BoxCollider>();
  if (!collider) return;
  engine::Vector3 hitPoint = ui::EventCamera::lastHit();
  engine::Ray ray{{hitPoint.x, hitPoint.y, collider->bounds().center.z + 0.001}, {0, 0, 1}};
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray, hit)) return;
  const std::string name = hit.collider->gameObject()->name();  // a callback may destroy what was hit
  onClick(name);
}
