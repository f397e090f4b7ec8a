// ScaleByUIRatio: scales its object by the screen's shape against 16:9 (up to 16:9 at most),
// when created and again within the frame the screen's size changes, and every 0.5 s of game
// time otherwise. z takes the x scale. Main thread only.
#pragma once

#include "engine/component.h"

class ScaleByUIRatio : public engine::MonoBehaviour {
 public:
  static inline float maxRatio = 16.0f / 9.0f;
  static constexpr float OriginRatio = 16.0f / 9.0f;

  bool IsScaleX = true;
  bool IsScaleY = true;
  float scaleX = 1;
  float scaleY = 1;
  bool Inverse = false;
  float pow = 1;

  int preScreenWidth = 0;
  int preScreenHeight = 0;
  float timer = 0;

  void Set();
  void Awake() override { Set(); }
  void Update() override;
};
