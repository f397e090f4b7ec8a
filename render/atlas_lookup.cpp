/*
 * Resolves a sprite to an atlas in a fixed order: the one it was given, a scene object of the
 * wanted name, then a built-in template. The first lookup by name reads the scene's atlases into a
 * map, and template results join them there. Callers get a plain pointer and do not own the atlas.
 */
#include "render/atlas_lookup.h"

#include <set>

#include "engine/assets.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/resources.h"

namespace render {
namespace {

// A broken atlas template is told once per name, not once per picture.
void WarnOnce(const std::string& name, const std::string& why) {
  // Being static, the set outlives each lookup, and a name stays silent even if a later picture
  // fails for another reason.
  static std::set<std::string, std::less<>> told;
  if (told.insert(name).second)
    engine::Debug::LogWarning("atlas '" + name + "' is not drawn: its template " + AtlasLookup::kFolder + name + " " + why);
}

}  // namespace

const ui::Atlas* AtlasLookup::Find(const ui::Sprite& sprite) {
  if (const ui::Atlas* given = sprite.atlas()) return given;
  return sprite.atlasName().empty() ? nullptr : ByName(sprite.atlasName());
}

const ui::Atlas* AtlasLookup::ByName(const std::string& name) {
  if (!sceneRead_) {
    sceneRead_ = true;
    for (const ui::Atlas* atlas : engine::GameObject::FindObjectsOfType<ui::Atlas>(true))
      byName_.emplace(atlas->gameObject()->name(), atlas);  // the first of a name wins
  }
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  const ui::Atlas* found = nullptr;
  try {
    // A null result gives no warning; the name simply has no atlas.
    if (auto asset = engine::Resources::Load<engine::ObjectTemplate>(kFolder + name)) {
      found = asset->root()->GetComponent<ui::Atlas>();
      if (!found) WarnOnce(name, "has no ui.Atlas component on its root");
      // The template is held because the found pointer leads into its tree.
      held_.push_back(std::move(asset));
    }
  } catch (const engine::HostError& e) {
    WarnOnce(name, std::string("does not load: ") + e.what());
  }
  // Null is stored too, so a missing or broken template is not loaded again for the next sprite
  // that names it.
  byName_.emplace(name, found);
  return found;
}

}  // namespace render
