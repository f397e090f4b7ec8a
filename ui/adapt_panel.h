// Adaptation components that resize a panel's clip region or a sprite once, when they are
// created, for screens of other shapes than 16:9: a taller clip window on narrower screens
// (ScaleUIPanelHeightByRatio, always), a clip window of the screen's shape (ScaleUIPanelSizeByRatio)
// or a wider one (ScaleUIPanelWidthByRatio) when full screen, a taller sprite on narrower screens
// (ScaleUISpriteHeightByRatio, always). Without the panel or sprite on their object they do
// nothing. Main thread only.
#pragma once

#include "engine/component.h"

class ScaleUIPanelHeightByRatio : public engine::MonoBehaviour {
 public:
  enum class Side { Bottom, Center, Top };
  static inline float maxRatio = 16.0f / 9.0f;
  static constexpr int uiWidth = 1280;
  static constexpr int uiHeight = 720;
  Side side = Side::Bottom;

  void Awake() override;
};

class ScaleUIPanelSizeByRatio : public engine::MonoBehaviour {
 public:
  float originalUIWidth = 1280;
  float originalUIHeight = 720;
  bool fitWidth = true;
  bool fitHeight = true;

  void Awake() override;
};

class ScaleUIPanelWidthByRatio : public engine::MonoBehaviour {
 public:
  enum class Side { Right, Center, Left };
  Side side = Side::Right;

  void Awake() override;
};

class ScaleUISpriteHeightByRatio : public engine::MonoBehaviour {
 public:
  static inline float maxRatio = 16.0f / 9.0f;
  static constexpr int uiWidth = 1280;
  static constexpr int uiHeight = 720;

  void Awake() override;
};
