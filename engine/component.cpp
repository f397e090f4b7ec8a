/*
 * Connects components to the world and the class registry: messages are looked up by registered
 * type, while enable changes and coroutines are passed on to World. Callbacks and coroutine starts
 * depend on the object being active in the hierarchy.
 */
#include "engine/component.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

bool Component::ReceiveMessage(std::string_view method, const MessageArgument& argument) {
  const ClassInfo* info = ClassRegistry::Instance().FindFor(typeid(*this));
  if (!info) return false;
  auto it = info->messages.find(method);
  if (it == info->messages.end()) return false;
  it->second(*this, argument);
  return true;
}

// The flag changes even on an inactive object, but the world is told only for a live MonoBehaviour
// that is active in the hierarchy. Setting the same value again does nothing, so no transition is
// reported twice.
void Behaviour::enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  auto* b = dynamic_cast<MonoBehaviour*>(this);
  if (!b || b->lifecycle_.destroyed() || !gameObject() || !gameObject()->activeInHierarchy()) return;
  if (value) World::Get().ComponentBecameActive(b);
  else World::Get().ComponentBecameInactive(b);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
  if (!routine) return {};
  if (lifecycle_.destroyed() || !gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogError(Format("Coroutine couldn't be started because the game object '{0}' is inactive!",
                           gameObject() ? gameObject()->name() : std::string()));
    return {};
  }
  auto state = std::make_shared<RoutineState>();
  // The state takes the handle over from the routine. Owner and world list are set before Step,
  // because the first step runs user code at once.
  state->handle = routine.release();
  state->owner = this;
  state->handle.promise().owner = this;
  World::Get().routines_.push_back(state);
  state->Step(Time::frameCount());
  if (state->kind() == WaitKind::EndOfFrame) World::Get().NoteEndOfFrameWaiter();
  return Coroutine(state);
}

// Ignores an empty handle and a coroutine that another component started.
void MonoBehaviour::StopCoroutine(const Coroutine& routine) {
  if (routine.state() && routine.state()->owner == this) routine.state()->Stop();
}

void MonoBehaviour::StopAllCoroutines() { World::Get().StopRoutinesOf(this); }

}  // namespace engine
