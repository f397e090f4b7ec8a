#include "ui/dont_destroy_object.h"

#include <algorithm>

#include "engine/game_object.h"

std::vector<engine::Ref<DontDestroyObject>> DontDestroyObject::objects;

void DontDestroyObject::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  objects.emplace_back(this);
}

void DontDestroyObject::DestroyAll() {
  // Destroy is deferred, so no callback runs while the list is walked; a copy still guards
  // against a component created meanwhile.
  auto listed = std::move(objects);
  objects.clear();
  for (const auto& component : listed) {
    if (component) engine::Destroy(component->gameObject());
  }
}

void DontDestroyObject::RemoveFromObjects() {
  std::erase_if(objects, [this](const engine::Ref<DontDestroyObject>& listed) { return listed.get() == this; });
}
