/*
 * Forwards hover, press, click, drag, select and key events to the matching callback, with the
 * listener's own object as first argument; an empty callback is skipped. Drag start and drag end
 * aren't forwarded.
 */
#include "uikit/event_listener.h"

#include "engine/error.h"
#include "engine/game_object.h"

namespace ui {
namespace {

// Calls a copy, so a callback that replaces itself finishes safely.
template <typename F, typename... A>
void Call(const F& callback, A... args) {
  if (F copy = callback) copy(args...);
}

}  // namespace

EventListener* EventListener::Get(engine::GameObject* go) {
  if (!go) throw engine::HostError("EventListener.Get needs an object (got none)");
  // Reusing the listener means repeated Get calls share one set of callbacks, so assigning onClick
  // again replaces the earlier function.
  if (auto* listener = go->GetComponent<EventListener>()) return listener;
  return go->AddComponent<EventListener>();
}

void EventListener::OnHover(bool over) { Call(onHover, gameObject(), over); }
void EventListener::OnPress(bool pressed) { Call(onPress, gameObject(), pressed); }
void EventListener::OnClick() { Call(onClick, gameObject()); }
void EventListener::OnDrag(engine::Vector2 delta) { Call(onDrag, gameObject(), delta); }
void EventListener::OnSelect(bool selected) { Call(onSelect, gameObject(), selected); }
void EventListener::OnKey(engine::KeyCode key) { Call(onKey, gameObject(), key); }

}  // namespace ui
