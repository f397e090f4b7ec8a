// Small components that move or turn their object, or set the engine's time scale:
// RandomRotation picks its Euler angles between two when created (one random share for all
// three axes with `lockBetween`, one per axis without); RotateTransform turns by `speed` degrees
// a second about the world's axes or its own (unscaled time unless told otherwise);
// TimeScaleAdjust sets the time scale every frame; MoveXWithTarget keeps its local x at its
// target's times `scale`, after every per-frame update. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "engine/vector.h"

class RandomRotation : public engine::MonoBehaviour {
 public:
  bool lockBetween = true;
  engine::Vector3 rangeFrom;
  engine::Vector3 rangeTo;
  void Awake() override;
};

class RotateTransform : public engine::MonoBehaviour {
 public:
  engine::Vector3 speed;
  bool isWorld = true;
  bool ignoreTimeScale = true;
  void Update() override;
};

class TimeScaleAdjust : public engine::MonoBehaviour {
 public:
  float timeScale = 1;
  void Update() override;
};

class MoveXWithTarget : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> target;
  float scale = 1;
  void LateUpdate() override;
};
