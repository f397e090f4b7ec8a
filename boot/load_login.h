// LoadLogin: loads the scene "Login" (single mode) when it first runs. Main thread only.
#pragma once

#include "engine/component.h"

class LoadLogin : public engine::MonoBehaviour {
 public:
  void Start() override;
};
