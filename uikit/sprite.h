// ui::Sprite: a widget showing one sprite of a named atlas, possibly partly filled (progress
// bars); ui::Texture: a widget showing a whole named texture through a UV rectangle. Both are
// data for the renderer. Main thread only.
#pragma once

#include <string>

#include "engine/vector.h"
#include "uikit/widget.h"

namespace ui {

class Sprite : public Widget {
 public:
  const std::string& atlas() const { return atlas_; }
  void atlas(std::string value);
  const std::string& spriteName() const { return spriteName_; }
  void spriteName(std::string value);
  // Clamped to 0..1.
  double fillAmount() const { return fillAmount_; }
  void fillAmount(double value);

 private:
  std::string atlas_;
  std::string spriteName_;
  double fillAmount_ = 1;
};

class Texture : public Widget {
 public:
  const std::string& mainTexture() const { return mainTexture_; }
  void mainTexture(std::string value);
  engine::Rect uvRect() const { return uvRect_; }
  void uvRect(const engine::Rect& value);

 private:
  std::string mainTexture_;
  engine::Rect uvRect_{0, 0, 1, 1};
};

}  // namespace ui
