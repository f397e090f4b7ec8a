/*
 * Passes frame, Escape and pause events on to callbacks. The static setters reach the component
 * through INSTANCE, which creates it on demand, and store the callbacks in it; Update and
 * OnApplicationPause then run them. Callbacks may change the lists or destroy the component, so
 * the loops hold no iterators and test a Ref to the component before each step.
 */
#include "lua_host/mono_behaviour_delegate.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics.h"

namespace {

// Replaces in place, so a key keeps its turn: after setting "a", "b" and "a" again, "a" still runs
// first.
template <typename F>
void Put(std::vector<std::pair<std::string, F>>& list, const std::string& key, F action) {
  for (auto& [k, a] : list)
    if (k == key) {
      a = std::move(action);
      return;
    }
  list.emplace_back(key, std::move(action));
}

}  // namespace

MonoBehaviourDelegate* MonoBehaviourDelegate::INSTANCE() {
  // An object already marked for destruction counts as gone, so that new registrations do not
  // vanish with it. The replacement starts with empty lists.
  if (MonoBehaviourDelegate* d = _instance.get(); d && !d->gameObject()->destroyRequested()) return d;
  auto* go = engine::GameObject::Create("MonoBehaviourDelegate");
  _instance = go->AddComponent<MonoBehaviourDelegate>();
  return _instance.get();
}

void MonoBehaviourDelegate::SetUpdate(const std::string& key, Action updateAction) {
  Put(INSTANCE()->updateActionDict, key, std::move(updateAction));
}

void MonoBehaviourDelegate::SetBackClickAction(const std::string& key, Action action) {
  MonoBehaviourDelegate* d = INSTANCE();
  d->backClickAction = std::move(action);
  d->backClickActionKey = key;
}

void MonoBehaviourDelegate::RemoveBackClickAction(const std::string& key) {
  MonoBehaviourDelegate* d = INSTANCE();
  // Once another key has set the back action, the former key no longer matches and cannot clear
  // it.
  if (d->backClickActionKey == key) d->backClickAction = nullptr;
}

void MonoBehaviourDelegate::SetOnApplicationPause(const std::string& key, PauseAction action) {
  Put(INSTANCE()->onApplicationPauseActionDict, key, std::move(action));
}

bool MonoBehaviourDelegate::isLayerTutorial() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  engine::RaycastHit hit;
  engine::Ray ray = camera->ScreenPointToRay({0, 0, 0});
  if (!engine::Physics::Raycast(ray, hit, engine::Physics::Infinity, engine::Physics::DefaultRaycastLayers)) return false;
  return hit.collider && hit.collider->gameObject()->layer == kTutorialLayer;
}

void MonoBehaviourDelegate::Update() {
  engine::Ref<MonoBehaviourDelegate> self(this);
  // By index, on copies: an action may register keys or replace itself while it runs.
  for (std::size_t i = 0; self && i < updateActionDict.size(); ++i) {
    Action action = updateActionDict[i].second;
    if (action) action();
  }
  if (!self || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (isLayerTutorial()) return;
  // Runs a local copy, which stays valid if the action replaces or removes the back action.
  if (Action action = backClickAction) action();
}

void MonoBehaviourDelegate::OnApplicationPause(bool paused) {
  engine::Ref<MonoBehaviourDelegate> self(this);
  for (std::size_t i = 0; self && i < onApplicationPauseActionDict.size(); ++i) {
    PauseAction action = onApplicationPauseActionDict[i].second;
    if (action) action(paused);
  }
}
