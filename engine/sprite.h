// engine::Sprite: a rectangle of a 2D texture drawn as one picture, with its pivot (0..1 of the
// rectangle) and its pixels per world unit. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "engine/assets.h"
#include "engine/texture.h"
#include "engine/vector.h"

namespace engine {

class Sprite final : public Asset {
 public:
  // Fails with a HostError when `texture` is none or `rect` does not lie inside it, or when
  // pixelsPerUnit is not above 0.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                        double pixelsPerUnit = 100);
  std::string_view typeName() const override { return "Sprite"; }

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }
  double pixelsPerUnit() const { return pixelsPerUnit_; }
  // The size in world units: the rectangle divided by pixelsPerUnit.
  Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  double pixelsPerUnit_ = 100;
};

}  // namespace engine
