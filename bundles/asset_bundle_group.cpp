/*
 * Keeps one named group of asset bundles: a loader for the manifest and one loader for each bundle
 * the manifest chooses. Groups are shared through the static _dict, keyed by manifest name.
 * LoadManifest has to succeed first: its handler checks the signature, builds the manifest wrapper
 * and brings _bundleLoaders in line with it. The upgrade and load-all calls then pick some of
 * those loaders and hand them to LoadInTurn, which works through them one by one and reports
 * through a single request.
 */
#include "bundles/asset_bundle_group.h"

#include <algorithm>

#include "bundles/manifest_sequences.h"
#include "engine/bundle/manifest_signature.h"
#include "engine/bundle/signature.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/nearest_names.h"

using engine::Debug;
using LoaderList = std::vector<std::shared_ptr<AssetBundleLoader>>;

// Replaces a group of the same name: the old object is destroyed and its bundles are unloaded
// before the new one is listed. An entry whose object is already gone is simply dropped.
AssetBundleGroup* AssetBundleGroup::CreateManager(const std::string& manifestName, Urls urls) {
  if (auto it = _dict.find(manifestName); it != _dict.end()) {
    if (AssetBundleGroup* old = it->second.get()) {
      engine::Destroy(old->gameObject());
      old->UnloadAll();
    }
    _dict.erase(it);
  }
  auto* go = engine::GameObject::Create(manifestName + "_AssetBundleManager");
  auto* group = go->AddComponent<AssetBundleGroup>();
  group->_manifestLoader = std::make_shared<AssetBundleLoader>(manifestName, -1, std::move(urls));
  engine::DontDestroyOnLoad(go);
  _dict[manifestName] = group;
  return group;
}

AssetBundleGroup* AssetBundleGroup::GetManager(const std::string& manifestName) {
  auto it = _dict.find(manifestName);
  // An entry whose object has been destroyed counts as missing, the same as no entry at all.
  if (it == _dict.end() || !it->second)
    throw engine::HostError(engine::Format("AssetBundleManager with manifest :{0} ,have not been loaded!", manifestName));
  return it->second.get();
}

AssetBundleGroup* AssetBundleGroup::GetOrCreateManager(const std::string& manifestName) {
  auto it = _dict.find(manifestName);
  if (it != _dict.end() && it->second) return it->second.get();
  return CreateManager(manifestName, std::nullopt);
}

void AssetBundleGroup::OnDestroy() {
  // CreateManager sets the manifest loader before it lists the group, so a component without one
  // has no entry to remove.
  if (!_manifestLoader) return;
  auto it = _dict.find(manifestName());
  // CreateManager may already have listed a replacement under this name; comparing with this keeps
  // the old group from removing the new group's entry.
  if (it != _dict.end() && it->second.get() == this) _dict.erase(it);
}

std::vector<std::string> AssetBundleGroup::loadedBundleNames() const {
  std::vector<std::string> out;
  for (const auto& [name, loader] : _bundleLoaders)
    if (loader->isLoaded()) out.push_back(name);
  return out;
}

std::shared_ptr<AssetBundleGroup::Request> AssetBundleGroup::LoadManifest(Variants variantsFallback, int version) {
  if (isDebugOn) Debug::Log(engine::Format("Load manifest {0},version = {1}", manifestName(), version));
  auto req = _manifestLoader->LoadAsync();
  // The handler can run after the group is destroyed, so it holds a handle it can test. The
  // request is held weakly because the handler is stored inside it, and a strong pointer would
  // keep the request alive through itself.
  engine::Ref<AssetBundleGroup> self(this);
  std::weak_ptr<Request> weak = req;
  auto handler = [self, weak, variants = std::move(variantsFallback)](const Request::Value&) {
    auto r = weak.lock();
    if (self && r) self->OnManifestLoaded(r, variants);
  };
  // A read that finished inside LoadAsync (its first step runs at once) has called its
  // handlers already: read the manifest now.
  if (req->isDone) handler(req->value);
  else req->onDone += std::move(handler);
  return req;
}

void AssetBundleGroup::SetManifestPublicKey(std::string publicKeyHex) {
  // The form is checked before the member is assigned, so a malformed key throws and leaves the
  // earlier key in force.
  if (!publicKeyHex.empty() && !engine::IsPublicKeyText(publicKeyHex))
    throw engine::HostError("the manifest public key is malformed: expected the 64 hex digits of an Ed25519 public key "
                            "(the text of the .pub file that orbhost pack --keygen writes), got " +
                            std::to_string(publicKeyHex.size()) + " characters that are not one");
  _manifestPublicKey = std::move(publicKeyHex);
}

// Turns a finished read into a usable manifest, or turns the request into a failed one. It changes
// the request that LoadManifest returned, so the caller sees the outcome of the checks and not
// just that of the read.
void AssetBundleGroup::OnManifestLoaded(const std::shared_ptr<Request>& req, const Variants& variants) {
  try {
    const auto raw = _manifestLoader->raw();
    if (!raw) throw engine::HostError("AssetBundle has not been loaded : " + manifestName());
    std::shared_ptr<engine::AssetBundleManifest> manifest;
    std::uint64_t sequence = 0;
    // Caught here and not by the outer handler, so that a refused manifest still reaches the
    // unload and the cache removal below.
    try {
      manifest = ReadCheckedManifest(*raw, sequence);
    } catch (const std::exception& e) {
      Debug::LogError(e.what());
    }
    // Runs for accepted and refused manifests alike. The manifest was parsed from its own copy of
    // the bytes, so it does not need the bundle any more.
    _manifestLoader->Unload(false);
    if (!manifest) {
      // Nothing can be read from this copy: drop it so that a retry fetches the manifest again.
      for (const auto& url : _manifestLoader->urls().value_or(std::vector<std::string>{}))
        engine::BundleCache::Remove(url, engine::CacheKey::Version(_manifestLoader->version()));
      // The wrapper and the bundle loaders are not touched on this path: a manifest accepted
      // earlier stays in use.
      req->success = false;
      req->value = nullptr;
      return;
    }
    // CheckSignature gives 0 when the build has no key, so an unchecked manifest never raises the
    // recorded sequence.
    if (sequence > 0) {
      // Failing to store the number does not undo the acceptance. The manifest is used, and later
      // checks compare with whatever was recorded before.
      try {
        ManifestSequences::Record(manifestName(), sequence);
      } catch (const std::exception& e) {
        Debug::LogWarning(engine::Format("manifest {0} accepted but its sequence {1} not kept: {2}", manifestName(), sequence,
                                         e.what()));
      }
    }
    // The wrapper must be in place first, since RegenerateLoaders takes its names and hashes from
    // it.
    _manifestWrapper.emplace(std::move(manifest), variants);
    RegenerateLoaders();
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
  }
}

std::shared_ptr<engine::AssetBundleManifest> AssetBundleGroup::ReadCheckedManifest(const engine::AssetBundle& bundle,
                                                                                  std::uint64_t& sequence) const {
  using Manifest = engine::AssetBundleManifest;
  const auto& entries = bundle.container().entries();
  // Both the type and the path must match; an entry with only one of them is not taken for the
  // manifest.
  auto entry = std::find_if(entries.begin(), entries.end(), [](const engine::BundleEntry& e) {
    return e.type == Manifest::kTypeName && engine::AssetBundle::Matches(e.path, Manifest::kAssetPath);
  });
  if (entry == entries.end()) throw engine::HostError("Load manifest failed! : " + manifestName());
  // Tested on the declared size before Read, so an oversized entry is refused without being read.
  if (entry->rawSize > Manifest::kMaxBytes)
    throw engine::HostError(engine::Format("manifest {0} refused: it is {1} bytes, more than a manifest may be ({2})",
                                           manifestName(), entry->rawSize, Manifest::kMaxBytes));
  // The signature check and the parser work on this same string, so what is parsed is exactly what
  // was verified. It is moved into Parse only after the check is done.
  std::string bytes = bundle.container().Read(*entry);
  sequence = CheckSignature(bundle, bytes);  // on the raw bytes, before any parse
  return Manifest::Parse(manifestName(), std::move(bytes));
}

// Returns the signed sequence number for the caller to record, or 0 without a key. It records
// nothing itself; each refusal is thrown and ends up logged by OnManifestLoaded.
std::uint64_t AssetBundleGroup::CheckSignature(const engine::AssetBundle& bundle, const std::string& manifestBytes) const {
  if (_manifestPublicKey.empty()) {
    if (engine::FirstMiss("manifest public key", ""))
      engine::Debug::LogWarning(
          "manifest signatures are not checked: this build has no manifest public key (manifest " + manifestName() +
          " is read unchecked). To check them, set \"manifestPublicKey\" of GameBuildSettings in the built-in "
          "resource 'Build/settings' (Build/settings.prefab.json) to the text of FILE.pub that "
          "'orbhost pack --keygen FILE' writes, and pack with 'orbhost pack --sign FILE'");
    return 0;
  }
  auto refused = [&](const std::string& why) {
    return engine::HostError(engine::Format("manifest {0} refused: {1}", manifestName(), why));
  };
  const auto& entries = bundle.container().entries();
  auto entry = std::find_if(entries.begin(), entries.end(), [](const engine::BundleEntry& e) {
    return e.path == engine::AssetBundleManifest::kSignaturePath;
  });
  if (entry == entries.end()) throw refused("it is not signed, and this build accepts only signed manifests");
  if (entry->rawSize > engine::ManifestSignature::kMaxBytes) throw refused("its signature entry is too large");
  engine::ManifestSignature signature;
  // Parse errors are thrown again as refusals, so the log names the manifest they belong to.
  try {
    signature = engine::ManifestSignature::Parse(bundle.container().Read(*entry));
  } catch (const std::exception& e) {
    throw refused(e.what());
  }
  // Comes before the group and sequence tests, so those fields are acted on only once the
  // signature has verified.
  if (!signature.Verifies(_manifestPublicKey, manifestBytes))
    throw refused("its signature does not verify with this build's public key (tampered, or signed with another key)");
  // Stops a correctly signed manifest of one group from being served as another's, such as that of
  // "LuaPlugins" for "Bundles".
  if (signature.group != manifestName())
    throw refused("it was signed for the group '" + signature.group + "', not this one");
  auto highest = ManifestSequences::Highest(manifestName());
  // An equal sequence passes, as it must for the same manifest to load on every start: with 7
  // recorded, 7 and 8 are accepted and 6 is refused. With nothing recorded yet, any number passes.
  if (highest && signature.sequence < *highest)
    throw refused(engine::Format("its sequence {0} is older than the {1} this client has already accepted (an old manifest "
                                 "served again)",
                                 signature.sequence, *highest));
  return signature.sequence;
}

// Brings the loaders in line with the manifest's names. With loaders a and b and the names b and
// c, a is unloaded and erased, b keeps its loader and c gets a new one.
void AssetBundleGroup::RegenerateLoaders() {
  _manifestWrapper->GenerateBundleNames();
  const auto& names = _manifestWrapper->GetAllAssetBundles();
  auto chosen = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  for (auto it = _bundleLoaders.begin(); it != _bundleLoaders.end();) {
    if (chosen(it->first)) {
      ++it;
      continue;
    }
    // Unloaded before it is erased, because other code may still hold a shared pointer to this
    // loader; erasing the entry alone would not release the bundle then.
    it->second->Unload(true);
    it = _bundleLoaders.erase(it);
  }
  for (const auto& name : names)
    if (!_bundleLoaders.contains(name))
      _bundleLoaders[name] = std::make_shared<AssetBundleLoader>(name, _manifestWrapper->GetAssetBundleHash(name), std::nullopt);
}

std::shared_ptr<AssetBundleLoader> AssetBundleGroup::GetBundleLoader(const std::string& bundleName) const {
  auto it = _bundleLoaders.find(bundleName);
  return it == _bundleLoaders.end() ? nullptr : it->second;
}

// Unlike GetBundleLoader, which answers an unknown name with null, this throws when no manifest is
// loaded or when no bundle name fits the main name.
std::shared_ptr<AssetBundleLoader> AssetBundleGroup::GetBundleLoaderWithMainName(const std::string& mainName) const {
  if (!_manifestWrapper) throw engine::HostError("Manifest should be loaded first!");
  auto name = _manifestWrapper->FindBundleNameWithVariant(mainName);
  if (!name) throw engine::HostError("Can not find bundle name for :" + mainName);
  return GetBundleLoader(*name);
}

LoaderList AssetBundleGroup::GetAllBundleLoaders() const {
  LoaderList out;
  for (const auto& [name, loader] : _bundleLoaders) out.push_back(loader);
  return out;
}

bool AssetBundleGroup::ContainsBundleLoader(const std::string& bundleName) const { return _bundleLoaders.contains(bundleName); }

// Asks the loaders in turn and stops at the first that has the file. bundleName is cleared first,
// so it is empty whenever the answer is false.
bool AssetBundleGroup::Contains(const std::string& filepath, std::string& bundleName) const {
  bundleName.clear();
  for (const auto& [name, loader] : _bundleLoaders) {
    if (loader->Contains(filepath)) {
      bundleName = name;
      return true;
    }
  }
  return false;
}

LoaderList AssetBundleGroup::GetUnloadedLoaders() const {
  LoaderList out;
  for (const auto& [name, loader] : _bundleLoaders)
    if (!loader->isLoaded()) out.push_back(loader);
  return out;
}

// A bundle that is already loaded is left out even if its version is not cached. The local and
// remote variants below split this same set in two by isLocal.
LoaderList AssetBundleGroup::GetUncachedLoaders() const {
  LoaderList out;
  for (const auto& [name, loader] : _bundleLoaders)
    if (!loader->IsVersionCached() && !loader->isLoaded()) out.push_back(loader);
  return out;
}

LoaderList AssetBundleGroup::GetUncachedLocalLoaders() const {
  LoaderList out;
  for (const auto& [name, loader] : _bundleLoaders)
    if (!loader->IsVersionCached() && !loader->isLoaded() && loader->isLocal()) out.push_back(loader);
  return out;
}

LoaderList AssetBundleGroup::GetUncachedRemoteLoaders() const {
  LoaderList out;
  for (const auto& [name, loader] : _bundleLoaders)
    if (!loader->IsVersionCached() && !loader->isLoaded() && !loader->isLocal()) out.push_back(loader);
  return out;
}

// Looks at the cache only: a loaded bundle that is not cached makes this false, although
// GetUncachedLoaders leaves it out. A group with no loaders, as before its first manifest, gives
// true.
bool AssetBundleGroup::CheckIsAllAssetBundlesCached() const {
  for (const auto& [name, loader] : _bundleLoaders)
    if (!loader->IsVersionCached()) return false;
  return true;
}

std::shared_ptr<AssetBundleGroup::Request> AssetBundleGroup::LoadAllAssetBundles() {
  auto req = std::make_shared<Request>();
  if (!_manifestWrapper) {
    Debug::LogError("Manifest is null!! Try load manifest first");
    // The request is finished before the caller gets it, so a caller has to look at isDone before
    // relying on onDone, as LoadManifest does.
    req->NotifyDone(nullptr, false);
    return req;
  }
  StartCoroutine(LoadInTurn(req, GetUnloadedLoaders(), Progress::ByCount));
  return req;
}

void AssetBundleGroup::LoadAllAssets() {
  for (const auto& [name, loader] : _bundleLoaders) loader->LoadAllAssets();
}

// Only the bundle is unloaded; its loader stays in the group and can be used to load it again.
void AssetBundleGroup::UnloadBundle(const std::string& bundleName, bool unloadAll) {
  auto loader = GetBundleLoader(bundleName);
  if (!loader) throw engine::HostError("no bundle named " + bundleName + " in the group " + manifestName());
  loader->Unload(unloadAll);
}

void AssetBundleGroup::UnloadAll() {
  for (const auto& [name, loader] : _bundleLoaders) {
    if (isDebugOn) Debug::Log("unload ==> " + name);
    loader->Unload(true);
  }
}

std::shared_ptr<AssetBundleGroup::Request> AssetBundleGroup::UpgradeAssetBundles() {
  return Upgrade(&AssetBundleGroup::GetUncachedLoaders, Progress::ByCount);
}
std::shared_ptr<AssetBundleGroup::Request> AssetBundleGroup::UpgradeLocalAssetBundles() {
  return Upgrade(&AssetBundleGroup::GetUncachedLocalLoaders, Progress::ByCount);
}
std::shared_ptr<AssetBundleGroup::Request> AssetBundleGroup::UpgradeRemoteAssetBundles() {
  return Upgrade(&AssetBundleGroup::GetUncachedRemoteLoaders, Progress::BySize);
}

// Shared body of the three upgrades. The selection is made once, after the manifest check; loaders
// added to the group later are not part of the run.
std::shared_ptr<AssetBundleGroup::Request> AssetBundleGroup::Upgrade(LoaderList (AssetBundleGroup::*select)() const,
                                                                     Progress mode) {
  auto req = std::make_shared<Request>();
  if (!_manifestWrapper) {
    Debug::LogError("Manifest is null, Upgrade failed!");
    req->NotifyDone(nullptr, false);
    return req;
  }
  StartCoroutine(LoadInTurn(req, (this->*select)(), mode));
  return req;
}

// Loads strictly one after another. The first failure ends the run: the remaining loaders are not
// tried, and those already done stay loaded. The list holds shared pointers, so a loader dropped
// from the group meanwhile stays alive until the run ends.
engine::Routine AssetBundleGroup::LoadInTurn(std::shared_ptr<Request> req, LoaderList loaders, Progress mode) {
  // For an empty list the loop, and with it each division by n, is skipped, and the request
  // succeeds at once.
  const float n = static_cast<float>(loaders.size());
  float totalSize = 0, doneSize = 0;
  for (const auto& l : loaders) totalSize += static_cast<float>(l->size());
  for (std::size_t i = 0; i < loaders.size(); ++i) {
    const auto& loader = loaders[i];
    loader->Unload(true);
    auto one = loader->LoadAsync();
    while (one->keepWaiting()) {
      // By count, each loader is an equal share: the second of 4, half done, gives 1/4 + 0.5/4 =
      // 0.375. By size, with sizes 100 and 300 and the second half done, it is (0.5 × 300 + 100) /
      // 400 = 0.625.
      if (mode == Progress::ByCount)
        req->progress = static_cast<float>(i) / n + one->progress / n;
      else
        req->progress = (one->progress * static_cast<float>(loader->size()) + doneSize) / totalSize;
      co_await engine::NextFrame{};
    }
    if (!one->success) {
      req->NotifyDone(nullptr, false);
      co_return;
    }
    // Added only after the loader has finished; while it runs, its share comes from its own
    // progress, so its size is not counted twice.
    doneSize += static_cast<float>(loader->size());
  }
  req->NotifyDone(nullptr, true);
}
