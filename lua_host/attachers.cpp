/*
 * Both attachers keep a vector in insertion order and share two templates, one erasing by pointer
 * and one searching by object name. Adding checks for no duplicates, so an entry added twice needs
 * two removals. Both templates scan from the front and stop at the first match.
 */
#include "lua_host/attachers.h"

#include <algorithm>

#include "engine/game_object.h"

namespace {

template <typename T>
void RemoveFirst(std::vector<engine::Ref<T>>& list, T* item) {
  // A null `item` matches the first entry whose get() is null; without a match the list stays
  // unchanged.
  auto it = std::find_if(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.get() == item; });
  if (it != list.end()) list.erase(it);
}

template <typename T>
T* FindByName(const std::vector<engine::Ref<T>>& list, const std::string& name) {
  // The null test must come before gameObject(), since an entry's target may be gone.
  for (const auto& r : list)
    if (T* c = r.get(); c && c->gameObject()->name() == name) return c;
  return nullptr;
}

}  // namespace

void MonoBehaviourAttacher::AddBehaviour(engine::Component* behaviour) { behaviourList.emplace_back(behaviour); }
void MonoBehaviourAttacher::RemoveBehaviour(engine::Component* behaviour) { RemoveFirst(behaviourList, behaviour); }
void MonoBehaviourAttacher::RemoveAll() { behaviourList.clear(); }
engine::Component* MonoBehaviourAttacher::FindBehaviourByName(const std::string& name) const {
  return FindByName(behaviourList, name);
}

void TransformAttacher::AddTransform(engine::Transform* transform) { transformList.emplace_back(transform); }
void TransformAttacher::RemoveTransfrom(engine::Transform* transform) { RemoveFirst(transformList, transform); }
void TransformAttacher::RemoveAll() { transformList.clear(); }
engine::Transform* TransformAttacher::FindTransformByName(const std::string& name) const {
  return FindByName(transformList, name);
}
