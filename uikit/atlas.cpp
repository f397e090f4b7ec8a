#include "uikit/atlas.h"

namespace ui {

const AtlasSprite* Atlas::GetSprite(std::string_view name) const {
  for (const auto& sprite : spriteList)
    if (sprite.name == name) return &sprite;
  return nullptr;
}

}  // namespace ui
