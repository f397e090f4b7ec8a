// Adaptation components that correct their object's transform once, when they are created (in
// Awake, after scene data has set them), for screens of other shapes than 16:9. Wider screens
// shrink scaled UI (AdaptByRatio), push side UI outwards (AdaptPositionByRatio,
// AdaptSpecialPosition) and widen stretched UI (AdaptUISpriteByWidth, AdaptUpByRatio);
// narrower ones lift UI up (PositionUIHeightByRatio). Everything but PositionUIHeightByRatio acts
// only when `Adaptation::Constants::isFullScreen`. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/vector.h"

class AdaptByRatio : public engine::MonoBehaviour {
 public:
  engine::Vector3 originScale{1, 1, 1};
  engine::Vector3 originPosition;

  // (k, k, k) with k = 16:9 / max(16:9, s) when full screen, else (1, 1, 1).
  static engine::Vector3 GetRatio();
  void Awake() override;
};

class AdaptPositionByRatio : public engine::MonoBehaviour {
 public:
  enum class Side { Right, Center, Left };
  Side side = Side::Right;
  float percent = 1;

  // The extra width when full screen, else 0.
  static int GetMoveLength();
  void Awake() override;
};

class AdaptSpecialPosition : public engine::MonoBehaviour {
 public:
  enum class Side { Right, Center, Left };
  Side side = Side::Right;
  float percent = 1;

  void Awake() override;
};

class AdaptUISpriteByWidth : public engine::MonoBehaviour {
 public:
  engine::Vector3 originScale{1, 1, 1};
  float percent = 1;

  void Awake() override;
};

class AdaptUpByRatio : public engine::MonoBehaviour {
 public:
  engine::Vector3 originScale{1, 1, 1};
  engine::Vector3 factor{1, 1, 1};

  void Awake() override;
};

class PositionUIHeightByRatio : public engine::MonoBehaviour {
 public:
  static inline float maxRatio = 16.0f / 9.0f;
  static constexpr int uiWidth = 1280;
  static constexpr int uiHeight = 720;
  float rate = 1;

  void Awake() override;
};
