/*
 * Registers a loader that builds the "Game" scene from its built-in data after rewriting the
 * plugin lists of its launchers. The choice of list is made when the scene loads, not at
 * registration, because the fallback reads the manifest of the plugin group, which has to be
 * downloaded by then.
 */
#include "apps/orbhost/game_scene.h"

#include <algorithm>

#include "boot/builtin_scenes.h"
#include "bundles/asset_bundle_group.h"
#include "engine/scene.h"
#include "lua_host/lua_manager.h"

namespace orbhost {

std::vector<std::string> DownloadedPlugins() {
  std::vector<std::string> names;
  AssetBundleGroup* group = AssetBundleGroup::GetManager(LuaManager::kPluginGroup);
  const auto* manifest = group ? group->manifest() : nullptr;
  if (!manifest) return names;
  for (const auto& bundle : manifest->GetAllAssetBundles()) {
    std::string name = AssetBundleGroup::AssetBundleManifestWrapper::MainName(bundle);
    // Bundles that share a main name give one entry.
    if (name != "refcache" && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void RegisterGameScene(const std::vector<std::string>& plugins) {
  // The list is captured by value: the loader runs after this call has returned.
  engine::SceneManager::Register("Game", [plugins] {
    nlohmann::json data = LoadBuiltinScene("Game");
    if (data.is_object() && data.contains("objects") && data["objects"].is_array())
      for (auto& object : data["objects"])
        if (object.is_object() && object.contains("components") && object["components"].is_array())
          for (auto& component : object["components"]) {
            if (!component.is_object() || component.value("type", "") != "LuaLauncher") continue;
            // On a missing key this adds a null member, which then counts as no list.
            auto& listed = component["pluginNames"];
            bool none = !listed.is_array() || listed.empty();
            if (!plugins.empty()) listed = plugins;
            else if (none) listed = DownloadedPlugins();
          }
    BuildSceneFromData("Game", data);
  });
}

}  // namespace orbhost
