// engine::Resources: the built-in resources, a folder set at start-up, optionally under a game's
// own folder of the same layout whose files win by resource name (its own scenes and build
// settings over the stock ones). A resource is named by
// its path under the folder without its extension ("Build/settings" is Build/settings.prefab.json,
// "LuaEnv/plugin" is LuaEnv/plugin.txt, "core/main.lua" is core/main.lua.txt). Text kinds
// (.txt .json .csv .bytes) load as TextAsset, .prefab.json as ObjectTemplate, .wav as AudioClip,
// .png as Texture2D; other folders may register loaders for more kinds. Loaded assets are kept until UnloadAll.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"

namespace engine {

class Resources {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& name, const std::string& filePath)>;

  // Indexes the folder (fails with a HostError when it does not exist).
  static void SetRoot(const std::string& folder);
  // Indexes `folder` with `overlay` over it: a resource name that has files in `overlay` is
  // read from there only. Fails with a HostError naming a folder that does not exist.
  static void SetRoot(const std::string& folder, const std::string& overlay);
  // The stock folder, and the overlay (empty when none).
  static const std::string& root();
  static const std::string& overlay();

  // The asset named `path`, or null when there is none (a missing resource is not an error).
  // With several files of one name, the first kind that T accepts wins.
  static std::shared_ptr<Asset> Load(std::string_view path);
  template <typename T>
  static std::shared_ptr<T> Load(std::string_view path) {
    for (auto& asset : LoadEvery(path))
      if (auto t = std::dynamic_pointer_cast<T>(asset)) return t;
    return nullptr;
  }
  // Every asset directly or indirectly under `folder`, in path order.
  static std::vector<std::shared_ptr<Asset>> LoadAll(std::string_view folder);
  template <typename T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : LoadAll(folder))
      if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(t);
    return out;
  }
  static void UnloadAll();

  // Registers how to load files ending in `extension` (".wav").
  static void RegisterLoader(std::string extension, Loader loader);

 private:
  static std::vector<std::shared_ptr<Asset>> LoadEvery(std::string_view path);
};

}  // namespace engine
