// ui::Atlas: a component naming the sprites of one atlas texture: each sprite's name and its
// rectangle in pixels. GetSprite finds a sprite by its exact name. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace ui {

struct AtlasSprite {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
};

class Atlas : public engine::MonoBehaviour {
 public:
  std::vector<AtlasSprite> spriteList;

  // The sprite named exactly `name`, else null.
  const AtlasSprite* GetSprite(std::string_view name) const;
};

}  // namespace ui
