// ui::EventListener: a component that turns the event camera's events on its object into
// callbacks (for scripts). Get finds or adds the listener of an object. Absent callbacks are not
// called. Main thread only.
#pragma once

#include <functional>

#include "engine/component.h"
#include "uikit/event_handler.h"

namespace engine {
class GameObject;
}

namespace ui {

class EventListener : public engine::MonoBehaviour, public EventHandler {
 public:
  std::function<void(engine::GameObject*, bool)> onHover, onPress, onSelect;
  std::function<void(engine::GameObject*)> onClick;
  std::function<void(engine::GameObject*, engine::Vector2)> onDrag;
  std::function<void(engine::GameObject*, engine::KeyCode)> onKey;

  static EventListener* Get(engine::GameObject* go);

  void OnHover(bool over) override;
  void OnPress(bool pressed) override;
  void OnClick() override;
  void OnDrag(engine::Vector2 delta) override;
  void OnSelect(bool selected) override;
  void OnKey(engine::KeyCode key) override;
};

}  // namespace ui
