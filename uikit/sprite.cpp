/*
 * Holds what sprites and textures show and reports changes through MarkAsChanged. Setters skip
 * equal values, so repeated assignments cause no extra work, and MakePixelPerfect derives the
 * widget's size from the picture.
 */
#include "uikit/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/resources.h"

namespace ui {
namespace {

// A pixel length, rounded, kept inside the widget's range.
int PixelLength(double length) {
  // The negated test also catches NaN. Any positive length gives at least 1, so 0.3 does not
  // vanish.
  if (!(length > 0)) return 0;
  return static_cast<int>(std::min(std::max(std::lround(length), 1L), 1L << 24));
}

}  // namespace

void Sprite::atlas(Atlas* value) {
  if (atlas_.get() == value) return;
  atlas_ = value;
  atlasName_ = value && value->gameObject() ? value->gameObject()->name() : std::string();
  MarkAsChanged();
}

void Sprite::atlasName(std::string value) {
  if (atlasName_ != value) atlasName_ = std::move(value), MarkAsChanged();
}

void Sprite::spriteName(std::string value) {
  if (spriteName_ != value) spriteName_ = std::move(value), MarkAsChanged();
}

const SpriteData* Sprite::GetAtlasSprite() const {
  // The sprite is looked up by name on every call, so no pointer is kept that a change of atlas
  // could leave stale.
  Atlas* a = atlas_.get();
  return a ? a->GetSprite(spriteName_) : nullptr;
}

void Sprite::fillAmount(double value) {
  value = value > 0 ? std::min(value, 1.0) : 0.0;  // NaN reads as 0
  if (fillAmount_ != value) fillAmount_ = value, MarkAsChanged();
}

void Sprite::MakePixelPerfect() {
  const SpriteData* s = GetAtlasSprite();
  if (!s) return;
  double scale = atlas_->pixelSize();
  // A sprite 30 wide with paddings of 1 and 1 at pixel size 2 becomes 64 wide.
  width(PixelLength(static_cast<double>(s->width + s->paddingLeft + s->paddingRight) * scale));
  height(PixelLength(static_cast<double>(s->height + s->paddingTop + s->paddingBottom) * scale));
}

void Texture::mainTexture(std::shared_ptr<engine::Texture> value) {
  if (mainTexture_ == value) return;
  mainTexture_ = std::move(value);
  textureName_ = mainTexture_ ? mainTexture_->name() : std::string();
  MarkAsChanged();
}

void Texture::textureName(std::string value) {
  // An equal name is loaded again if no texture is held, so a failed load can be retried.
  if (textureName_ == value && (mainTexture_ || value.empty())) return;
  mainTexture_ = value.empty() ? nullptr : engine::Resources::Load<engine::Texture>(value);
  textureName_ = std::move(value);
  MarkAsChanged();
}

void Texture::uvRect(const engine::Rect& value) {
  if (!(uvRect_ == value)) uvRect_ = value, MarkAsChanged();
}

void Texture::MakePixelPerfect() {
  if (!mainTexture_) return;
  // A mirrored rectangle has a negative width, hence the absolute value: 256 × |-0.5| = 128.
  width(PixelLength(mainTexture_->width() * std::abs(uvRect_.width)));
  height(PixelLength(mainTexture_->height() * std::abs(uvRect_.height)));
}

}  // namespace ui
