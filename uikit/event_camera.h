// ui::EventCamera: the kit's event system, a component beside an engine camera. Each frame it
// reads the injected input: the object under the pointer (ray cast through the camera against
// colliders of the layers it serves) is hovered; a press goes to it and selects it, moving the
// pointer while pressed drags it, releasing over it clicks it; keys go to the selected object
// (submit and cancel keys, Tab, arrows), and Tab on an object with key navigation moves the
// selection on. Events reach every enabled EventHandler component of the object, in order.
// The selected and hovered objects, the control scheme, the current key and the last hit point
// are shared by all cameras. A handler may destroy anything, its own object included.
// Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/vector.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace ui {

enum class ControlScheme { Mouse, Touch, Controller };
enum class ClickNotification { None, Always, BasedOnDelta };

class EventCamera : public engine::MonoBehaviour {
 public:
  int eventReceiverMask = -1;  // layers served, as bits
  bool useMouse = true;
  bool useTouch = true;
  bool useKeyboard = true;  // keys go to the selected object, Tab and arrows navigate
  engine::KeyCode submitKey0 = engine::KeyCode::Return;
  engine::KeyCode submitKey1 = engine::KeyCode::KeypadEnter;
  engine::KeyCode cancelKey0 = engine::KeyCode::Escape;
  engine::KeyCode cancelKey1 = engine::KeyCode::None;

  // The camera handling events now, else the first enabled one; null when there is none.
  static EventCamera* current();
  // The first enabled camera serving `layer`.
  static EventCamera* FindCameraForLayer(int layer);
  engine::Camera* cachedCamera() const;

  static engine::GameObject* selectedObject();
  // Tells the old selection OnSelect(false) and the new one OnSelect(true).
  static void selectedObject(engine::GameObject* value);
  static engine::GameObject* hoveredObject();
  static ControlScheme currentScheme();
  static void currentScheme(ControlScheme value);
  static engine::KeyCode currentKey();
  static void currentKey(engine::KeyCode value);
  static engine::Vector3 lastHit();
  // Whether the pressed pointer's release will click; none cancels the pending click.
  static ClickNotification clickNotification();
  static void clickNotification(ClickNotification value);
  // The object the pointer pressed (the controller pointer), else null.
  static engine::GameObject* pressedObject();
  static bool GetKeyDown(engine::KeyCode key) { return engine::Input::GetKeyDown(key); }
  static bool GetKeyUp(engine::KeyCode key) { return engine::Input::GetKeyUp(key); }

  void Update() override;
  void OnDestroy() override;

 private:
  void ProcessPointer(bool down, bool held, bool up, engine::Vector2 position, ControlScheme scheme);
  void ProcessKeys();
  engine::GameObject* Raycast(engine::Vector2 position, engine::Vector3& hit) const;
};

// Deliver one event to the handlers of `target` (nothing when it is null or destroyed).
void SendHover(engine::GameObject* target, bool over);
void SendPress(engine::GameObject* target, bool pressed);
void SendClick(engine::GameObject* target);
void SendDragStart(engine::GameObject* target);
void SendDrag(engine::GameObject* target, engine::Vector2 delta);
void SendDragEnd(engine::GameObject* target);
void SendSelect(engine::GameObject* target, bool selected);
void SendKey(engine::GameObject* target, engine::KeyCode key);

}  // namespace ui
