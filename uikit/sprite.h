// ui::Sprite: a widget showing one sprite of an atlas, possibly partly filled (progress bars).
// The atlas is the Atlas component it was given (a weak handle); `atlasName` is the atlas's
// name as scene data and templates give it. ui::Texture: a widget showing a whole texture
// through a UV rectangle; scene data names the texture (a built-in resource), code and Lua may
// hand one over. Both are data for the renderer. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/texture.h"
#include "engine/vector.h"
#include "uikit/atlas.h"
#include "uikit/sprite_base.h"

namespace ui {

class Sprite : public SpriteBase {
 public:
  // Null when none was given or it has been destroyed.
  Atlas* atlas() const { return atlas_.get(); }
  // Also takes the atlas's object name as atlasName.
  void atlas(Atlas* value);
  const std::string& atlasName() const { return atlasName_; }
  void atlasName(std::string value);
  const std::string& spriteName() const { return spriteName_; }
  void spriteName(std::string value);
  // The atlas's sprite of spriteName, or null.
  const SpriteData* GetAtlasSprite() const;
  // Clamped to 0..1.
  double fillAmount() const { return fillAmount_; }
  void fillAmount(double value);
  // Sizes the widget to its sprite with the paddings, times the atlas's pixel size (rounded,
  // at least 1 pixel a side when the sprite has any); nothing without a sprite.
  void MakePixelPerfect() override;

 private:
  engine::Ref<Atlas> atlas_;
  std::string atlasName_;
  std::string spriteName_;
  double fillAmount_ = 1;
};

class Texture : public SpriteBase {
 public:
  const std::shared_ptr<engine::Texture>& mainTexture() const { return mainTexture_; }
  void mainTexture(std::shared_ptr<engine::Texture> value);
  // The name of the texture shown; setting it loads that built-in resource (none when there is
  // no such texture: the name is kept).
  const std::string& textureName() const { return textureName_; }
  void textureName(std::string value);
  engine::Rect uvRect() const { return uvRect_; }
  void uvRect(const engine::Rect& value);
  // Sizes the widget to the part of the texture the UV rectangle shows; nothing without one.
  void MakePixelPerfect() override;

 private:
  std::shared_ptr<engine::Texture> mainTexture_;
  std::string textureName_;
  engine::Rect uvRect_{0, 0, 1, 1};
};

}  // namespace ui
