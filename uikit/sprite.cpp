#include "uikit/sprite.h"

#include <algorithm>

namespace ui {

void Sprite::atlas(std::string value) {
  if (atlas_ != value) atlas_ = std::move(value), MarkAsChanged();
}

void Sprite::spriteName(std::string value) {
  if (spriteName_ != value) spriteName_ = std::move(value), MarkAsChanged();
}

void Sprite::fillAmount(double value) {
  value = value > 0 ? std::min(value, 1.0) : 0.0;  // NaN reads as 0
  if (fillAmount_ != value) fillAmount_ = value, MarkAsChanged();
}

void Texture::mainTexture(std::string value) {
  if (mainTexture_ != value) mainTexture_ = std::move(value), MarkAsChanged();
}

void Texture::uvRect(const engine::Rect& value) {
  if (!(uvRect_ == value)) uvRect_ = value, MarkAsChanged();
}

}  // namespace ui
