// Drawing the two image widgets: a sprite (a rectangle of its atlas's texture, inset by its
// paddings; nine-sliced when it has borders, so its corners keep their size and its edges and
// centre stretch; cropped from the right to its fill amount) and a texture widget (its texture
// through its UV rectangle, v running up). Texels are sampled nearest to each pixel's centre
// and never from outside the sprite. Main thread only.
#pragma once

#include "engine/texture.h"
#include "render/canvas.h"
#include "render/draw_list.h"
#include "uikit/atlas.h"

namespace render {

void DrawSprite(Canvas& canvas, const DrawItem& item, const ui::Atlas& atlas);
void DrawTexture(Canvas& canvas, const DrawItem& item, const engine::Texture2D& texture);

}  // namespace render
