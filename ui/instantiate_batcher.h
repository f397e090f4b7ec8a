// InstantiateBatcher: many copies of an object template at once, each made under `parent` and
// deactivated right after it is made (the caller activates what it uses). CreateType hands back
// each copy's component of a registered type (derived types included), none where a copy has
// none. A null template or a count of 0 or less gives an empty array. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

class InstantiateBatcher {
 public:
  static std::vector<engine::Transform*> CreateTransform(engine::Transform* parent, engine::Transform* prefab, int count);
  static std::vector<engine::Component*> CreateType(engine::Transform* parent, engine::Transform* prefab, int count,
                                                    const std::string& typeName);
};
