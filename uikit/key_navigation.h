// ui::KeyNavigation: where the arrow keys and Tab move the selection from this object. Tab goes
// down (up with Shift held); a missing target leaves the selection where it is. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "uikit/event_handler.h"

namespace engine {
class GameObject;
}

namespace ui {

class KeyNavigation : public engine::MonoBehaviour, public EventHandler {
 public:
  engine::Ref<engine::GameObject> onUp, onDown, onLeft, onRight;

  void OnKey(engine::KeyCode key) override;
};

}  // namespace ui
