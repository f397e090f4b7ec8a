// ui::Atlas: a component holding many sprites packed into one texture: their rectangles in
// the texture's pixels (from the top-left), borders for nine-slicing and paddings (the
// transparent margin trimmed when packing, added back when sized), the material that draws
// them and the pixel size every sprite is scaled by. Atlases usually live in object templates
// of the "atlas" bundles. Main thread only.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/material.h"

namespace ui {

struct SpriteData {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
  int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  bool hasBorder() const { return (borderLeft | borderRight | borderTop | borderBottom) != 0; }
  bool hasPadding() const { return (paddingLeft | paddingRight | paddingTop | paddingBottom) != 0; }
  bool operator==(const SpriteData&) const = default;
};

// JSON form: {"name": "icon", "x": 0, "y": 0, "width": 32, "height": 32, "borderLeft": 0, …,
// "paddingLeft": 0, …}; members left out are 0. from_json fails with a HostError on negative
// sizes, borders or paddings, or a missing name.
void to_json(nlohmann::json& j, const SpriteData& s);
void from_json(const nlohmann::json& j, SpriteData& s);

class Atlas : public engine::MonoBehaviour {
 public:
  std::shared_ptr<engine::Material> spriteMaterial;
  std::vector<SpriteData> spriteList;

  // Above 0; anything else reads as 1.
  double pixelSize() const { return pixelSize_; }
  void pixelSize(double value);
  // The material's main texture, or none.
  std::shared_ptr<engine::Texture> texture() const;
  // The texture as scene data and templates name it: setting it gives the atlas a new material
  // showing that built-in texture resource (no material when there is none; the name is kept).
  const std::string& textureName() const { return textureName_; }
  void textureName(std::string value);
  // The first sprite of that name, or null.
  const SpriteData* GetSprite(std::string_view name) const;
  // Every sprite name, in the list's order.
  std::vector<std::string> GetListOfSprites() const;

 private:
  double pixelSize_ = 1;
  std::string textureName_;
};

}  // namespace ui
