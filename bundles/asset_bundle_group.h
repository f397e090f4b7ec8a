// AssetBundleGroup: the bundles described by one manifest, registered process-wide by manifest
// name ("Bundles", "LuaPlugins"). A component on a scene object of its own ("<name>_AssetBundleManager")
// that survives scene loads; its routines (load all, upgrades) run on it. It owns the manifest
// bundle's loader (version mode) and, once the manifest is read, one hash-mode loader per
// chosen bundle name. A manifest is checked before it is parsed: its size is capped and, when
// manifestPublicKey is set (from the build settings), its signature (manifest_signature.h)
// must verify for this group's name with a sequence no lower than the highest this client has
// accepted for the group (ManifestSequences), so an older signed manifest cannot be replayed.
// A manifest bundle from which no manifest can be read (refused, oversized, unparseable, or
// without one) fails its request and its cached copies are dropped, so a retry fetches it
// again; the manifest read before stays. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundles/asset_bundle_loader.h"
#include "bundles/request.h"
#include "engine/bundle/manifest.h"
#include "engine/component.h"

class AssetBundleGroup : public engine::MonoBehaviour {
 public:
  using Request = AssetBundleGroupRequest;
  using Urls = AssetBundleLoader::Urls;
  using Variants = std::optional<std::vector<std::string>>;

  class AssetBundleManifestWrapper {
   public:
    AssetBundleManifestWrapper(std::shared_ptr<engine::AssetBundleManifest> manifest, Variants variants);
    void GenerateBundleNames();
    const std::vector<std::string>& GetAllAssetBundles() const { return _bundleNames; }
    // The first chosen name whose main name is `mainName`, or none.
    std::optional<std::string> FindBundleNameWithVariant(const std::string& mainName) const;
    engine::Hash128 GetAssetBundleHash(const std::string& fullname) const;
    const std::shared_ptr<engine::AssetBundleManifest>& manifest() const { return _manifest; }
    // "ui/main.hd" → "main".
    static std::string MainName(std::string_view fullName);

   private:
    Variants _variantsFallback;
    std::vector<std::string> _bundleNames;
    std::shared_ptr<engine::AssetBundleManifest> _manifest;
  };

  bool isDebugOn = true;
  // Hex Ed25519 public key that manifests must be signed with; empty: signatures not required.
  // Set by the client's start-up only (Lua reads it); a malformed key fails with a HostError.
  static const std::string& manifestPublicKey() { return _manifestPublicKey; }
  static void SetManifestPublicKey(std::string publicKeyHex);

  static AssetBundleGroup* CreateManager(const std::string& manifestName, Urls urls);
  static AssetBundleGroup* GetManager(const std::string& manifestName);
  static AssetBundleGroup* GetOrCreateManager(const std::string& manifestName);

  const std::shared_ptr<AssetBundleLoader>& manifestLoader() const { return _manifestLoader; }
  const AssetBundleManifestWrapper* manifest() const { return _manifestWrapper ? &*_manifestWrapper : nullptr; }
  const std::string& manifestName() const { return _manifestLoader->name(); }
  std::vector<std::string> loadedBundleNames() const;

  std::shared_ptr<Request> LoadManifest(Variants variantsFallback, int version);
  std::shared_ptr<AssetBundleLoader> GetBundleLoader(const std::string& bundleName) const;
  std::shared_ptr<AssetBundleLoader> GetBundleLoaderWithMainName(const std::string& mainName) const;
  std::vector<std::shared_ptr<AssetBundleLoader>> GetAllBundleLoaders() const;
  bool ContainsBundleLoader(const std::string& bundleName) const;
  bool Contains(const std::string& filepath, std::string& bundleName) const;

  std::vector<std::shared_ptr<AssetBundleLoader>> GetUnloadedLoaders() const;
  std::vector<std::shared_ptr<AssetBundleLoader>> GetUncachedLoaders() const;
  std::vector<std::shared_ptr<AssetBundleLoader>> GetUncachedLocalLoaders() const;
  std::vector<std::shared_ptr<AssetBundleLoader>> GetUncachedRemoteLoaders() const;
  bool CheckIsAllAssetBundlesCached() const;

  std::shared_ptr<Request> LoadAllAssetBundles();
  void LoadAllAssets();
  void UnloadBundle(const std::string& bundleName, bool unloadAll);
  void UnloadAll();

  std::shared_ptr<Request> UpgradeAssetBundles();
  std::shared_ptr<Request> UpgradeLocalAssetBundles();
  std::shared_ptr<Request> UpgradeRemoteAssetBundles();

  void OnDestroy() override;

 private:
  enum class Progress { ByCount, BySize };
  void OnManifestLoaded(const std::shared_ptr<Request>& req, const Variants& variants);
  // The manifest of the loaded manifest bundle, checked as the header says; fails with a
  // HostError saying why it is refused. Returns the sequence to record (0: unsigned).
  std::shared_ptr<engine::AssetBundleManifest> ReadCheckedManifest(const engine::AssetBundle& bundle,
                                                                   std::uint64_t& sequence) const;
  std::uint64_t CheckSignature(const engine::AssetBundle& bundle, const std::string& manifestBytes) const;
  void RegenerateLoaders();
  std::shared_ptr<Request> Upgrade(std::vector<std::shared_ptr<AssetBundleLoader>> (AssetBundleGroup::*select)() const,
                                   Progress mode);
  // Unloads and loads `loaders` one after another, then completes `req`; fails it at the first
  // loader that does not load (the rest are not tried).
  engine::Routine LoadInTurn(std::shared_ptr<Request> req, std::vector<std::shared_ptr<AssetBundleLoader>> loaders,
                             Progress mode);

  std::map<std::string, std::shared_ptr<AssetBundleLoader>> _bundleLoaders;
  std::optional<AssetBundleManifestWrapper> _manifestWrapper;
  std::shared_ptr<AssetBundleLoader> _manifestLoader;
  static inline std::map<std::string, engine::Ref<AssetBundleGroup>> _dict;
  static inline std::string _manifestPublicKey;
};
