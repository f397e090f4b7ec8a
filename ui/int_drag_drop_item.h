// IntDragDropItem: an item the pointer drags. While it is dragged, its IntButton (else its kit
// button, else its collider) is off so the drop does not click it, its panel draws one depth
// higher, and position tweens and springs on it stop; it follows the pointer, converted to UI
// pixels by the UI root above it (1 without one) and divided by `scale`. At the drop it turns back
// what it turned off and reports `number` and its local position to `onDragEnd`.
// Main thread only.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/vector.h"
#include "uikit/button.h"
#include "uikit/event_handler.h"
#include "uikit/panel.h"
#include "uikit/root.h"

class IntButton;

class IntDragDropItem : public engine::MonoBehaviour, public ui::EventHandler {
 public:
  float pressAndHoldDelay = 1;  // kept for scenes; it has no effect
  float scale = 0.8f;
  int number = 1;
  std::function<void(int, const engine::Vector3&)> onDragEnd;

  bool isDragging() const { return dragging_; }
  void StartDragging();
  // Ends a drag; `go` is what it was dropped with (unused beyond the call).
  void StopDragging(engine::GameObject* go);

  void Awake() override;
  void Start() override;
  void OnDragStart() override;
  void OnDrag(engine::Vector2 delta) override;
  void OnDragEnd() override;

 private:
  // Turns off (or back on) what a drop must not click.
  void SetClickable(bool on);

  engine::Ref<engine::BoxCollider> collider_;
  engine::Ref<ui::Button> button_;
  engine::Ref<IntButton> intButton_;
  engine::Ref<ui::Panel> panel_;
  engine::Ref<ui::Root> root_;
  bool dragging_ = false;
};
