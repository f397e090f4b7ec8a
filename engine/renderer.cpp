/*
 * Reads and replaces the first entry of the shared list, and swaps that entry for a private copy
 * when material() needs one.
 */
#include "engine/renderer.h"

namespace engine {

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::sharedMaterial(std::shared_ptr<Material> value) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(value));
  else sharedMaterials.front() = std::move(value);
}

std::shared_ptr<Material> Renderer::material() {
  if (sharedMaterials.empty() || !sharedMaterials.front()) return nullptr;
  // A front entry replaced since the last copy differs from own_, so it is copied afresh.
  if (!own_ || sharedMaterials.front() != own_) {
    own_ = Material::Copy(*sharedMaterials.front());
    own_->name(own_->name() + " (Instance)");
    sharedMaterials.front() = own_;
  }
  return own_;
}

}  // namespace engine
