// engine::AssetBundle: a loaded bundle container and the assets made from its entries. Assets
// are made on first load (decompressed then) and kept until Unload. Unload(true) also destroys
// the assets already handed out, object templates' trees included: their handles (Ref) read
// null from then on; Unload(false) leaves them usable. After Unload no asset can be loaded from the bundle.
// Asset kinds are made by type name: "TextAsset" (text and bytes), "GameObject" (object
// templates), "AudioClip" (WAV files), "Texture2D" (PNG) and "AssetBundleManifest" are built in; other folders register theirs
// (RegisterType). Main thread only, except LoadFromFileAsync's background read.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/assets.h"
#include "engine/bundle/container.h"
#include "engine/bundle/hash128.h"

namespace engine {

class AssetBundle final : public Object {
 public:
  using Factory = std::function<std::shared_ptr<Asset>(const std::string& name, std::string bytes)>;
  // Registers how entries of `typeName` become assets (replacing an earlier registration).
  static void RegisterType(std::string typeName, Factory factory);

  // Takes a parsed container; `name` is the bundle's name in logs and errors.
  AssetBundle(std::string name, BundleContainer container);
  // Reads and parses a bundle file; none (error logged) when it cannot.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);

  // The asset whose path matches `path` (see Matches) and whose type is `type` ("" or "Object":
  // any type); none when there is none. Fails with a HostError when the bundle was unloaded.
  std::shared_ptr<Asset> LoadAsset(std::string_view path, std::string_view type = {});
  template <typename T>
  std::shared_ptr<T> LoadAsset(std::string_view path) {
    CheckLoaded();
    for (const auto& e : container_.entries())
      if (Matches(e.path, path))
        if (auto t = std::dynamic_pointer_cast<T>(Make(e))) return t;
    return nullptr;
  }
  // Every asset of `type` ("" or "Object": all), in the bundle's order.
  std::vector<std::shared_ptr<Asset>> LoadAllAssets(std::string_view type = {});
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(std::string_view path) const;
  void Unload(bool unloadAllLoadedObjects);
  bool unloaded() const { return unloaded_; }
  const BundleContainer& container() const { return container_; }

  // A path matches an entry when it equals the entry's path, ignoring letter case, or the
  // entry's file name with or without its last extension ("ui/Main.prefab.json" matches
  // "ui/main.prefab.json", "main.prefab.json" and "main.prefab").
  static bool Matches(std::string_view entryPath, std::string_view path);

 private:
  std::shared_ptr<Asset> Make(const BundleEntry& entry);
  void CheckLoaded() const;

  BundleContainer container_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> made_;
  bool unloaded_ = false;
};

// The waitable of an asynchronous asset load: done at the start of the next frame.
class AssetBundleRequest {
 public:
  bool isDone() const { return isDone_; }
  bool keepWaiting() const { return !isDone_; }
  float progress() const { return isDone_ ? 1.0f : 0.0f; }
  const std::shared_ptr<Asset>& asset() const { return asset_; }
  const std::vector<std::shared_ptr<Asset>>& allAssets() const { return allAssets_; }

  static std::shared_ptr<AssetBundleRequest> LoadAsset(std::shared_ptr<AssetBundle> bundle, std::string path,
                                                       std::string type);
  static std::shared_ptr<AssetBundleRequest> LoadAllAssets(std::shared_ptr<AssetBundle> bundle, std::string type);

 private:
  bool isDone_ = false;
  std::shared_ptr<Asset> asset_;
  std::vector<std::shared_ptr<Asset>> allAssets_;
};

// The waitable of AssetBundle::LoadFromFileAsync: reads and parses on a background thread;
// the bundle appears on the main thread when a poll (keepWaiting, isDone) sees the work done.
// Given an expected content hash, a file whose bytes hash otherwise yields no bundle (a stale
// or altered copy is refused before it is parsed).
class AssetBundleCreateRequest {
 public:
  explicit AssetBundleCreateRequest(std::string path, std::optional<Hash128> expected = std::nullopt);
  ~AssetBundleCreateRequest();
  AssetBundleCreateRequest(const AssetBundleCreateRequest&) = delete;
  AssetBundleCreateRequest& operator=(const AssetBundleCreateRequest&) = delete;

  bool isDone();
  bool keepWaiting() { return !isDone(); }
  float progress() { return isDone() ? 1.0f : 0.0f; }
  // The loaded bundle, or none (error logged) when the file could not be read.
  const std::shared_ptr<AssetBundle>& assetBundle();

 private:
  std::string path_;
  std::optional<Hash128> expected_;
  std::thread worker_;
  std::atomic<bool> finished_{false};
  std::optional<BundleContainer> container_;  // written by the worker before finished_
  std::string error_;
  bool collected_ = false;
  std::shared_ptr<AssetBundle> bundle_;
};

std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

// Reads a whole file of at most `maxBytes`; fails with a HostError saying why ("Couldn't open
// file <path>: <reason>", or its size). ReadWholeFile reads a bundle file (BundleContainer::kMaxFileBytes).
std::string ReadFileBytes(const std::string& path, std::uint64_t maxBytes = UINT64_MAX);
std::shared_ptr<const std::string> ReadWholeFile(const std::string& path);

}  // namespace engine
