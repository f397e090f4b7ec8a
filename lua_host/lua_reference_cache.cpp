/*
 * Reads a JSON object of text pairs from a bundle and answers identifier lookups from it.
 * GUIDToPath goes through dict, which parses until one read succeeds and then returns the stored
 * map, so the bundle has to be loaded before the first lookup.
 */
#include "lua_host/lua_reference_cache.h"

#include <nlohmann/json.hpp>

#include "bundles/asset_bundle_group.h"
#include "engine/assets.h"
#include "engine/error.h"
#include "lua_host/lua_manager.h"

const std::map<std::string, std::string>& LuaReferenceCache::dict() {
  if (_loaded) return _dict;
  std::string where = std::string(kAsset) + " in the bundle '" + kBundle + "' of the plugin group";
  AssetBundleGroup* group = LuaManager::bundleManager();
  auto loader = group ? group->GetBundleLoader(kBundle) : nullptr;
  if (!loader || !loader->isLoaded())
    throw engine::HostError("cannot read the script reference map " + where + ": the bundle is not loaded");
  auto asset = loader->LoadAsset<engine::TextAsset>(kAsset);
  if (!asset) throw engine::HostError("cannot read the script reference map " + where + ": no such asset");
  // With exceptions turned off, malformed text comes back as a discarded value, which the check
  // below turns into a HostError that says where the map was sought.
  nlohmann::json json = nlohmann::json::parse(asset->text(), nullptr, false);
  if (json.is_discarded() || !json.is_object())
    throw engine::HostError("cannot read the script reference map " + where + ": not a JSON object");
  // Filled locally and moved into _dict once all entries have passed, so a bad entry leaves no
  // partial map behind.
  std::map<std::string, std::string> map;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!it.value().is_string())
      throw engine::HostError("cannot read the script reference map " + where + ": the entry '" + it.key() +
                              "' is not a path text");
    map[it.key()] = it.value().get<std::string>();
  }
  _dict = std::move(map);
  _loaded = true;
  return _dict;
}

std::string LuaReferenceCache::GUIDToPath(const std::string& guid) {
  const auto& map = dict();
  auto it = map.find(guid);
  if (it == map.end())
    throw engine::HostError("no script with the identifier '" + guid + "' in the script reference map " + kAsset);
  return it->second;
}
