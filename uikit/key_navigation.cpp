/*
 * Turns a key press into a change of the event camera's selected object, following the links set
 * on this component.
 */
#include "uikit/key_navigation.h"

#include "engine/game_object.h"
#include "uikit/event_camera.h"

namespace ui {

void KeyNavigation::OnKey(engine::KeyCode key) {
  using engine::KeyCode;
  if (!isActiveAndEnabled()) return;
  bool shift = engine::Input::GetKey(KeyCode::LeftShift) || engine::Input::GetKey(KeyCode::RightShift);
  engine::GameObject* target = nullptr;
  switch (key) {
    case KeyCode::Tab: target = (shift ? onUp : onDown).get(); break;
    case KeyCode::UpArrow: target = onUp.get(); break;
    case KeyCode::DownArrow: target = onDown.get(); break;
    case KeyCode::LeftArrow: target = onLeft.get(); break;
    case KeyCode::RightArrow: target = onRight.get(); break;
    // Other keys leave the selection untouched.
    default: return;
  }
  // A target that is inactive, itself or through an ancestor, is ignored just like a missing one.
  if (target && target->activeInHierarchy()) EventCamera::selectedObject(target);
}

}  // namespace ui
