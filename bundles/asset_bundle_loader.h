// AssetBundleLoader: one asset bundle of a group: its name, the URLs it can be fetched from
// (tried in order), the cache key of the valid copy (a version, or the content hash from the
// manifest), its size for progress and, once loaded, the engine bundle. Loading runs as frame
// routines on the shared CoroutineRunner; results arrive through AssetBundleGroup::Request.
// Hash-mode loads are checked against the hash, fetched or read directly from the packaged
// folder alike (a copy that does not match fails that URL).
// Loaders are shared (make them with std::make_shared): a running load keeps its loader alive.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bundles/request.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/bundle/hash128.h"
#include "engine/component.h"

class AssetBundleLoader : public std::enable_shared_from_this<AssetBundleLoader> {
 public:
  using Urls = std::optional<std::vector<std::string>>;
  using OnAsset = std::function<void(const std::shared_ptr<engine::Asset>&)>;
  using OnAssets = std::function<void(const std::vector<std::shared_ptr<engine::Asset>>&)>;
  // Where fetch errors are reported (the boot points it at the exception endpoint); none: not reported.
  using ErrorReport = std::function<void(const std::string& text)>;

  // The one shared component the loaders' routines run on.
  class CoroutineRunner : public engine::MonoBehaviour {
   public:
    static engine::Coroutine Run(engine::Routine routine);
    static inline engine::Ref<CoroutineRunner> _instance;
  };

  static inline bool isDebugOn = true;
  static inline ErrorReport errorReport;

  AssetBundleLoader(std::string bundleName, int version, Urls urls);
  AssetBundleLoader(std::string bundleName, const engine::Hash128& hash, Urls urls);

  const std::string& name() const { return _bundleName; }
  int size() const { return _size; }
  bool isLoaded() const { return _raw != nullptr; }
  bool isLocal() const;
  const std::shared_ptr<engine::AssetBundle>& raw() const { return _raw; }
  const Urls& urls() const { return _urls; }
  const engine::Hash128& hash() const { return _hash; }
  int version() const { return _version; }
  bool isHashMode() const { return _isHashMode; }
  // The packaged assets folder as a URL ("file://" + path unless it already has a scheme).
  static std::string streamingAssetsPath();
  // Where this bundle lies in the packaged assets folder.
  std::string PackagedPath() const;

  void UpdateUrl(Urls urls);
  void UpdateVersion(int version);
  void UpdateSize(int fileLength);

  bool IsVersionCached();

  std::shared_ptr<AssetBundleGroupRequest> LoadAsync();
  engine::Coroutine LoadAssetAsync(const std::string& assetPath, const std::string& type, OnAsset onDone);
  engine::Coroutine LoadAllAssetAsync(const std::string& type, OnAssets onDone);

  std::shared_ptr<engine::Asset> LoadAsset(std::string_view assetPath, std::string_view type);
  template <typename T>
  std::shared_ptr<T> LoadAsset(std::string_view assetPath) {
    RequireLoaded();
    return _raw->LoadAsset<T>(assetPath);
  }
  std::vector<std::shared_ptr<engine::Asset>> LoadAllAssets();
  std::vector<std::string> GetAllAssetNames();
  bool Contains(std::string_view assetPath);

  void Unload(bool unloadAll);

 private:
  engine::CacheKey Key() const;
  void RequireLoaded() const;
  void FixUrl();
  struct Attempt;
  Attempt Start(const std::string& url) const;
  // Takes the attempt's outcome: true when it loaded the bundle (and completed `req`).
  bool Finish(Attempt& attempt, AssetBundleGroupRequest& req);
  // `self` keeps the loader alive while the routine runs.
  engine::Routine _LoadAsync(std::shared_ptr<AssetBundleGroupRequest> req, std::shared_ptr<AssetBundleLoader> self);
  engine::Routine LoadAssetRoutine(std::shared_ptr<engine::AssetBundle> bundle, std::string path, std::string type,
                                   OnAsset onDone);
  engine::Routine LoadAllAssetsRoutine(std::shared_ptr<engine::AssetBundle> bundle, std::string type, OnAssets onDone);

  Urls _urls;
  std::string _bundleName;
  engine::Hash128 _hash;
  std::shared_ptr<engine::AssetBundle> _raw;
  int _version = -1;
  bool _isHashMode = false;
  int _size = 1;
};
