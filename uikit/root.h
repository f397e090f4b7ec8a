// ui::Root: the top of a UI tree. It scales its object so that the screen's height spans two
// world units (what an orthographic camera of size 1 shows) while widgets keep sizes in UI
// pixels: `activeHeight` UI pixels fill the screen's height. Pixel perfect: one UI pixel per
// screen pixel (within the minimum and maximum heights); fixed size: always `manualHeight`;
// fixed size on mobiles: fixed on Android and iPhone, pixel perfect elsewhere. Main thread only.
#pragma once

#include <string_view>

#include "engine/component.h"

namespace ui {

class Root : public engine::MonoBehaviour {
 public:
  enum class Scaling { PixelPerfect, FixedSize, FixedSizeOnMobiles };

  Scaling scalingStyle = Scaling::FixedSize;
  int manualHeight = 720;
  int minimumHeight = 320;
  int maximumHeight = 1536;

  // The UI height that fills the screen.
  int activeHeight() const;
  // UI pixels per screen pixel: activeHeight / the screen's height (1 for a screen of no height).
  double pixelSizeAdjustment() const;
  // The adjustment of the nearest root among `go` and its ancestors; 1 when there is none.
  static double GetPixelSizeAdjustment(const engine::GameObject* go);
  // The nearest root among `go` and its ancestors, or null.
  static Root* Find(const engine::GameObject* go);

  // Applies the scale now (also every frame).
  void UpdateScale();
  void Start() override { UpdateScale(); }
  void Update() override { UpdateScale(); }
};

const char* ScalingName(Root::Scaling scaling);
// Fails with a HostError listing the names.
Root::Scaling ParseScaling(std::string_view name);

}  // namespace ui
