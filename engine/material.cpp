/*
 * Copies a material's name and colour into a new one that shares the source's texture.
 */
#include "engine/material.h"

namespace engine {

std::shared_ptr<Material> Material::Copy(const Material& source) {
  auto copy = std::make_shared<Material>(source.name());
  copy->color = source.color;
  copy->mainTexture = source.mainTexture;
  return copy;
}

}  // namespace engine
