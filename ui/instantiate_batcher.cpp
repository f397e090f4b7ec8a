/*
 * Makes the copies in one loop; CreateType builds on CreateTransform and looks up a component on
 * each copy, so its copies are inactive as well.
 */
#include "ui/instantiate_batcher.h"

#include "engine/game_object.h"

std::vector<engine::Transform*> InstantiateBatcher::CreateTransform(engine::Transform* parent, engine::Transform* prefab,
                                                                    int count) {
  std::vector<engine::Transform*> out;
  if (!prefab) return out;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* copy = engine::Instantiate(*prefab->gameObject(), parent);
    copy->SetActive(false);
    out.push_back(copy->transform());
  }
  return out;
}

std::vector<engine::Component*> InstantiateBatcher::CreateType(engine::Transform* parent, engine::Transform* prefab,
                                                               int count, const std::string& typeName) {
  std::vector<engine::Component*> out;
  // A missing component is still pushed, so entry i belongs to copy i and callers must check for
  // null.
  for (engine::Transform* t : CreateTransform(parent, prefab, count)) out.push_back(t->gameObject()->GetComponent(typeName));
  return out;
}
