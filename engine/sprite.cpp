/*
 * Builds a sprite only once its texture, rectangle and pixel density have passed their checks, so
 * a caller gets either a complete sprite or a HostError.
 */
#include "engine/sprite.h"

#include "engine/error.h"
#include "engine/format.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       double pixelsPerUnit) {
  if (!texture) throw HostError("cannot make a sprite without a texture");
  // The whole test is negated so that a NaN in a field fails it too. Touching the edge is allowed:
  // x 60 with width 4 fits a texture 64 wide.
  if (!(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 && rect.x + rect.width <= texture->width() &&
        rect.y + rect.height <= texture->height()))
    throw HostError(Format("cannot make a sprite of '{0}': the rectangle ({1}, {2}, {3} x {4}) is not inside its {5} x {6} pixels",
                           texture->name(), rect.x, rect.y, rect.width, rect.height, texture->width(), texture->height()));
  if (!(pixelsPerUnit > 0)) throw HostError("cannot make a sprite: pixels per unit must be above 0");
  auto sprite = std::make_shared<Sprite>();
  // The name is read before the move below empties `texture`.
  sprite->name(texture->name());
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  sprite->pixelsPerUnit_ = pixelsPerUnit;
  return sprite;
}

}  // namespace engine
