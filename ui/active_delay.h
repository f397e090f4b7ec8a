// ActiveDelay: keeps `objArray` inactive from its creation until `delay` seconds of real time
// after it is enabled, then activates them, sets `isActived` and disables itself.
// Main thread only.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"

class ActiveDelay : public engine::MonoBehaviour {
 public:
  float delay = 1;
  std::vector<engine::Ref<engine::GameObject>> objArray;
  bool isActived = false;
  float startTime = 0;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
};
