/*
 * Turns pointer and keyboard input into handler calls on scene objects. Each Update makes its
 * camera the current one and passes one pointer sample to ProcessPointer, which ray casts for the
 * topmost object and drives hover, press, drag and click from the state behind S(). ProcessKeys
 * then sends keys to the selected object. Every event goes through Deliver. Handlers may destroy
 * objects or the camera itself, so Refs are checked again between steps, and shared state is
 * written before the events that announce it.
 */
#include "uikit/event_camera.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "uikit/panel.h"
#include "uikit/widget.h"
#include "uikit/event_handler.h"

namespace ui {
namespace {

// One instance serves all cameras, so a press begun under one camera is still known when another
// one updates. Objects are held as Refs, which read as null once the object is gone.
struct EventState {
  engine::Ref<EventCamera> current;
  engine::Ref<engine::GameObject> selected, hovered, pressed;
  ControlScheme scheme = ControlScheme::Mouse;
  engine::KeyCode key = engine::KeyCode::None;
  engine::Vector3 lastHit;
  ClickNotification click = ClickNotification::Always;
  engine::Vector2 lastPointer;
  bool dragging = false;  // the pressed object got its drag start
};

EventState& S() {
  static EventState state;
  return state;
}

// Calls `deliver` on each enabled handler of `target`, stopping when the target goes.
template <typename F>
void Deliver(engine::GameObject* target, F deliver) {
  // The handlers are copied into a list of Refs first, because a handler may add or remove
  // components while the loop runs. A component destroyed by an earlier handler reads as null and
  // is skipped; one disabled meanwhile is skipped too, as `enabled` is read just before each call.
  engine::Ref<engine::GameObject> alive(target);
  if (!target || target->destroyRequested()) return;
  std::vector<engine::Ref<engine::Component>> handlers;
  for (const auto& c : target->components())
    if (dynamic_cast<EventHandler*>(c.get())) handlers.emplace_back(c.get());
  for (auto& ref : handlers) {
    if (!alive) return;
    auto* c = ref.get();
    auto* behaviour = dynamic_cast<engine::Behaviour*>(c);
    if (!c || (behaviour && !behaviour->enabled())) continue;
    deliver(*dynamic_cast<EventHandler*>(c));
  }
}

}  // namespace

// The Send functions can capture their arguments by reference because Deliver makes all its calls
// before it returns.
void SendHover(engine::GameObject* t, bool over) { Deliver(t, [&](EventHandler& h) { h.OnHover(over); }); }
void SendPress(engine::GameObject* t, bool pressed) { Deliver(t, [&](EventHandler& h) { h.OnPress(pressed); }); }
void SendClick(engine::GameObject* t) { Deliver(t, [](EventHandler& h) { h.OnClick(); }); }
void SendDragStart(engine::GameObject* t) { Deliver(t, [](EventHandler& h) { h.OnDragStart(); }); }
void SendDrag(engine::GameObject* t, engine::Vector2 delta) { Deliver(t, [&](EventHandler& h) { h.OnDrag(delta); }); }
void SendDragEnd(engine::GameObject* t) { Deliver(t, [](EventHandler& h) { h.OnDragEnd(); }); }
void SendSelect(engine::GameObject* t, bool selected) { Deliver(t, [&](EventHandler& h) { h.OnSelect(selected); }); }
void SendKey(engine::GameObject* t, engine::KeyCode key) { Deliver(t, [&](EventHandler& h) { h.OnKey(key); }); }

// The stored camera counts only while it is active and enabled; otherwise the scene is searched
// again, without storing the result.
EventCamera* EventCamera::current() {
  if (EventCamera* c = S().current.get(); c && c->isActiveAndEnabled()) return c;
  for (EventCamera* c : engine::GameObject::FindObjectsOfType<EventCamera>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

EventCamera* EventCamera::FindCameraForLayer(int layer) {
  // The range test comes before the shift, since shifting an int by a negative count or by 32 or
  // more is undefined. The default mask of -1 has all bits set and so serves layers 0 to 31.
  for (EventCamera* c : engine::GameObject::FindObjectsOfType<EventCamera>())
    if (c->isActiveAndEnabled() && layer >= 0 && layer < 32 && (c->eventReceiverMask & (1 << layer))) return c;
  return nullptr;
}

engine::Camera* EventCamera::cachedCamera() const { return GetComponent<engine::Camera>(); }

engine::GameObject* EventCamera::selectedObject() { return S().selected.get(); }

void EventCamera::selectedObject(engine::GameObject* value) {
  EventState& s = S();
  engine::GameObject* old = s.selected.get();
  if (old == value) return;
  // Stored before the events, so handlers already read the new selection. If A's OnSelect(false)
  // selects C while A is giving way to B, the nested call tells B false and C true; the check
  // below then finds C and does not tell B true.
  s.selected = value;
  SendSelect(old, false);
  if (s.selected.get() == value) SendSelect(value, true);
}

engine::GameObject* EventCamera::hoveredObject() { return S().hovered.get(); }
ControlScheme EventCamera::currentScheme() { return S().scheme; }
void EventCamera::currentScheme(ControlScheme value) { S().scheme = value; }
engine::KeyCode EventCamera::currentKey() { return S().key; }
void EventCamera::currentKey(engine::KeyCode value) { S().key = value; }
engine::Vector3 EventCamera::lastHit() { return S().lastHit; }
ClickNotification EventCamera::clickNotification() { return S().click; }
void EventCamera::clickNotification(ClickNotification value) { S().click = value; }
engine::GameObject* EventCamera::pressedObject() { return S().pressed.get(); }

namespace {

// Where a hit object sorts among the others under the pointer: what is drawn on top first, as a
// finger meets it. Widgets draw by the depth of their panel, then by their own depth; an object
// shows the widgets on it and under it, so its highest one counts. Objects without a widget sort
// below those with one; the nearest along the ray breaks ties.
struct HitOrder {
  int panelDepth = 0;
  int widgetDepth = std::numeric_limits<int>::min();
  double distance = 0;
  // Panel depth decides before widget depth: a widget of depth 0 in a panel of depth 2 beats one
  // of depth 50 in a panel of depth 1.
  bool Above(const HitOrder& o) const {
    if (panelDepth != o.panelDepth) return panelDepth > o.panelDepth;
    if (widgetDepth != o.widgetDepth) return widgetDepth > o.widgetDepth;
    return distance < o.distance;
  }
};

HitOrder OrderOf(const engine::RaycastHit& hit) {
  HitOrder order;
  order.distance = hit.distance;
  engine::GameObject* go = hit.collider->gameObject();
  for (Widget* w : go->GetComponentsInChildren<Widget>())
    if (w->enabled()) order.widgetDepth = std::max(order.widgetDepth, w->depth());
  // The walk starts at the object itself and stops at the nearest enabled panel; disabled ones are
  // passed over. Without a panel the depth stays 0, level with a panel of depth 0.
  for (engine::Transform* t = go->transform(); t; t = t->parent())
    if (auto* panel = t->gameObject()->GetComponent<Panel>(); panel && panel->enabled()) {
      order.panelDepth = panel->depth();
      break;
    }
  return order;
}

}  // namespace

engine::GameObject* EventCamera::Raycast(engine::Vector2 position, engine::Vector3& hit) const {
  engine::Camera* camera = cachedCamera();
  if (!camera) return nullptr;
  const engine::RaycastHit* best = nullptr;
  HitOrder bestOrder;
  std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(camera->ScreenPointToRay({position.x, position.y, 0}),
                                                                     engine::Physics::Infinity, eventReceiverMask);
  for (const auto& h : hits) {
    if (!h.collider || !h.collider->gameObject()) continue;
    HitOrder order = OrderOf(h);
    // Above is strict, so on a full tie the earlier hit stays. `best` points into `hits`, which
    // must not change until the function returns.
    if (!best || order.Above(bestOrder)) best = &h, bestOrder = order;
  }
  if (!best) return nullptr;
  hit = best->point;
  return best->collider->gameObject();
}

void EventCamera::Update() {
  engine::Ref<EventCamera> self(this);
  S().current = this;
  // Any touch takes the frame away from the mouse, and only the first touch is followed.
  if (useTouch && engine::Input::touchCount() > 0) {
    engine::Touch t = engine::Input::GetTouch(0);
    bool down = t.phase == engine::TouchPhase::Began;
    bool up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    ProcessPointer(down, !up, up, t.position, ControlScheme::Touch);
  } else if (useMouse) {
    engine::Vector3 m = engine::Input::mousePosition();
    ProcessPointer(engine::Input::GetMouseButtonDown(0), engine::Input::GetMouseButton(0),
                   engine::Input::GetMouseButtonUp(0), {m.x, m.y}, ControlScheme::Mouse);
  }
  // A pointer handler may have destroyed this camera, so `self` is tested before a member is read.
  if (self && useKeyboard) ProcessKeys();
}

void EventCamera::ProcessPointer(bool down, bool held, bool up, engine::Vector2 position, ControlScheme scheme) {
  EventState& s = S();
  engine::Ref<EventCamera> self(this);
  engine::Vector3 hit;
  engine::GameObject* over = Raycast(position, hit);
  if (over) s.lastHit = hit;
  engine::Ref<engine::GameObject> overRef(over);
  // Hover follows the pointer while nothing is pressed.
  auto hover = [&] {
    // A pressed object keeps the hover until its release, even when the pointer leaves it.
    if (s.pressed || overRef.get() == s.hovered.get()) return;
    engine::GameObject* old = s.hovered.get();
    s.hovered = overRef;
    SendHover(old, false);
    SendHover(overRef.get(), true);
  };
  hover();
  engine::Vector2 delta{position.x - s.lastPointer.x, position.y - s.lastPointer.y};
  s.lastPointer = position;
  // Returning here keeps a jump of the pointer from counting as a drag: after a last position of
  // (10, 10), a touch beginning at (200, 300) has a delta of (190, 290) that is never sent.
  // Pressing empty space clears the selection, as `overRef` is then null.
  if (down) {
    s.scheme = scheme;
    s.pressed = overRef;
    s.dragging = false;
    // Each press arms the click again, so a handler that sets None cancels only the click of the
    // current press.
    s.click = ClickNotification::Always;
    SendPress(overRef.get(), true);
    if (self) selectedObject(overRef.get());
    return;
  }
  if (held && s.pressed && (delta.x != 0 || delta.y != 0)) {
    engine::Ref<engine::GameObject> pressed = s.pressed;
    if (!s.dragging) {
      s.dragging = true;
      SendDragStart(pressed.get());
    }
    SendDrag(pressed.get(), delta);
    return;
  }
  if (up) {
    engine::GameObject* pressed = s.pressed.get();
    // Cleared before the events so that handlers see no pressed object and the closing hover() can
    // move on. The order is drag end, press false, click; the click needs the object alive and
    // still under the pointer.
    s.pressed = nullptr;
    engine::Ref<engine::GameObject> alive(pressed);
    if (std::exchange(s.dragging, false)) SendDragEnd(pressed);
    if (alive) SendPress(pressed, false);
    if (alive && alive.get() == overRef.get() && s.click != ClickNotification::None) SendClick(alive.get());
    if (self) hover();
  }
}

void EventCamera::ProcessKeys() {
  using engine::KeyCode;
  EventState& s = S();
  for (KeyCode key : {submitKey0, submitKey1, cancelKey0, cancelKey1, KeyCode::Tab, KeyCode::UpArrow,
                      KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow}) {
    // None marks an unused key slot, as cancelKey1 is by default.
    if (key == KeyCode::None || !engine::Input::GetKeyDown(key)) continue;
    s.scheme = ControlScheme::Controller;
    s.key = key;
    // Read again for each key, since the handler of an earlier key may have moved the selection.
    // Scheme and key are recorded even when nothing is selected.
    engine::GameObject* target = s.selected.get();
    if (!target) continue;
    SendKey(target, key);
    if (key == submitKey0 || key == submitKey1) {
      engine::Ref<engine::GameObject> alive(target);
      SendPress(target, true);
      if (alive) SendPress(target, false);
      if (alive) SendClick(target);
    }
  }
}

void EventCamera::OnDestroy() {
  // Another camera may have become current since, and must then stay so.
  if (S().current.get() == this) S().current = nullptr;
}

}  // namespace ui
