// render::AtlasLookup: the atlas a sprite draws from. A sprite given an atlas draws from it;
// one that only names its atlas (scene data and templates do) draws from the atlas component
// on a scene object of that name, else from the built-in atlas template "Atlases/<name>" (its
// own tree, which is never in a scene, kept while the lookup lives). One lookup serves one
// picture: names are looked up once per picture, so atlases that come or go show in the next.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"

#include "uikit/atlas.h"
#include "uikit/sprite.h"

namespace render {

class AtlasLookup {
 public:
  // The sprite's atlas, or null when there is none.
  const ui::Atlas* Find(const ui::Sprite& sprite);

  // The resource folder of built-in atlas templates.
  static constexpr const char* kFolder = "Atlases/";

 private:
  const ui::Atlas* ByName(const std::string& name);
  bool sceneRead_ = false;
  std::map<std::string, const ui::Atlas*, std::less<>> byName_;
  // The resources may drop their loaded assets meanwhile (a new loader re-reads the folder).
  std::vector<std::shared_ptr<engine::ObjectTemplate>> held_;
};

}  // namespace render
