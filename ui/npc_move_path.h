// NPCMovePath: a path for Lua to walk: points local to the object and the names of the events
// along it. Data only. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/vector.h"

class NPCMovePath : public engine::MonoBehaviour {
 public:
  std::vector<engine::Vector3> points;
  std::vector<std::string> eventNames;
};
