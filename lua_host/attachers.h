// MonoBehaviourAttacher and TransformAttacher: lists of components or transforms, filled in
// the scene, the object template or at run time, that let Lua find one by its object's name.
// Entries are weak: a destroyed one is skipped by the finders. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

class MonoBehaviourAttacher : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<engine::Component>> behaviourList;

  void AddBehaviour(engine::Component* behaviour);
  void RemoveBehaviour(engine::Component* behaviour);  // the first occurrence
  void RemoveAll();
  // The first entry whose object's name is `name` (exact), or null.
  engine::Component* FindBehaviourByName(const std::string& name) const;
  std::vector<engine::Ref<engine::Component>> behaviourArray() const { return behaviourList; }
};

class TransformAttacher : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> transformList;

  void AddTransform(engine::Transform* transform);
  void RemoveTransfrom(engine::Transform* transform);  // the first occurrence
  void RemoveAll();
  engine::Transform* FindTransformByName(const std::string& name) const;
  std::vector<engine::Ref<engine::Transform>> transformArray() const { return transformList; }
};
