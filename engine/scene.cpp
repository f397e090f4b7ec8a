/*
 * Keeps scene builders by name and switches scenes by running them. LoadScene only leaves the name
 * with the World, while LoadSceneNow destroys the old roots, advances the scene counter and runs
 * the builder at once.
 */
#include "engine/scene.h"

#include <map>

#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace engine {
namespace {

std::map<std::string, SceneManager::Builder, std::less<>>& Builders() {
  static std::map<std::string, SceneManager::Builder, std::less<>> builders;
  return builders;
}

const SceneManager::Builder& BuilderOf(std::string_view name) {
  auto it = Builders().find(name);
  if (it == Builders().end())
    throw HostError("cannot load scene '" + std::string(name) +
                    "': no scene of that name is registered (register it with SceneManager::Register)");
  return it->second;
}

}  // namespace

void SceneManager::Register(std::string name, Builder builder) { Builders()[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return Builders().count(name) > 0; }

void SceneManager::LoadScene(std::string_view name) {
  // Called for its check alone: an unregistered name throws to the caller here, before any pending
  // load is recorded.
  BuilderOf(name);
  // A later request before the switch overwrites this name.
  World::Get().pendingScene_ = std::string(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  LoadScene(name);
  auto op = std::make_shared<AsyncOperation>();
  World::Get().pendingSceneOps_.push_back(op);
  return op;
}

const std::string& SceneManager::activeSceneName() { return World::Get().activeSceneName_; }

void SceneManager::LoadSceneNow(std::string_view name) {
  // A copy, so the running builder survives registering its own name again.
  Builder builder = BuilderOf(name);
  World& world = World::Get();
  // Roots in scene 0 and in the template scene are spared.
  world.DestroyRootsWhere([](int sceneId) { return sceneId != 0 && sceneId != GameObject::kTemplateScene; });
  world.activeScene_++;
  world.activeSceneName_ = std::string(name);
  builder();
}

}  // namespace engine
