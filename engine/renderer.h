// engine::Renderer: the component that draws its object with a list of shared materials.
// `material` is this renderer's own copy of the first shared one, made on first use (as a GPU
// engine instantiates it), so changing it leaves the other users of the shared one alone.
// MeshRenderer draws its object's mesh; SpriteRenderer draws one sprite, tinted and mirrored.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/material.h"
#include "engine/sprite.h"
#include "engine/vector.h"

namespace engine {

class Renderer : public MonoBehaviour {
 public:
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  int sortingOrder = 0;

  // The first shared material, or none; setting it replaces the first (or only) entry.
  std::shared_ptr<Material> sharedMaterial() const;
  void sharedMaterial(std::shared_ptr<Material> value);
  // None when there is no shared material.
  std::shared_ptr<Material> material();

 private:
  std::shared_ptr<Material> own_;  // the copy material() made
};

class MeshRenderer : public Renderer {};

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color;
  bool flipX = false;
  bool flipY = false;
};

}  // namespace engine
