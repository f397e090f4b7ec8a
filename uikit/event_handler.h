// ui::EventHandler: what a component implements to receive the event camera's events on its
// object (event_camera.h). Every handler is optional. Main thread only.
#pragma once

#include "engine/input.h"
#include "engine/vector.h"

namespace ui {

class EventHandler {
 public:
  virtual ~EventHandler() = default;
  virtual void OnHover(bool) {}
  virtual void OnPress(bool) {}
  virtual void OnClick() {}
  // A drag starts with the pointer's first move while pressed and ends at its release.
  virtual void OnDragStart() {}
  virtual void OnDrag(engine::Vector2) {}
  virtual void OnDragEnd() {}
  virtual void OnSelect(bool) {}
  virtual void OnKey(engine::KeyCode) {}
};

}  // namespace ui
