// engine::Material: how a renderer draws: a tint colour and a main texture. Shared by every
// renderer that lists it, so a change shows on all of them. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/texture.h"
#include "engine/vector.h"

namespace engine {

class Material final : public Asset {
 public:
  explicit Material(std::string name = "Material") { this->name(std::move(name)); }
  // A copy of `source` (its colour and texture), named as it is.
  static std::shared_ptr<Material> Copy(const Material& source);
  std::string_view typeName() const override { return "Material"; }

  Color color;
  std::shared_ptr<Texture> mainTexture;
};

}  // namespace engine
