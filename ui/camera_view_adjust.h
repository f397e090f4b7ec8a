// CameraViewAdjust: when created, sets the engine's target frame rate to 60 and gives the camera
// on its object an orthographic size of 1 and the whole screen as its viewport (what the UI
// root's scale expects). Main thread only.
#pragma once

#include "engine/component.h"

class CameraViewAdjust : public engine::MonoBehaviour {
 public:
  void Awake() override;
};
