/*
 * Loads one bundle from the first of its URLs that works and gives access to its assets.
 * LoadAsync() starts _LoadAsync() on a shared scene object; for each URL Start() opens an attempt
 * and Finish() judges it, and the first success sets _raw and completes the request. Asset calls
 * need _raw and throw without it, and Unload() clears it so that the bundle can be loaded again.
 * The cache key is a version number or a hash, and only a hash-mode loader adds the packaged copy
 * to its URLs.
 */
#include "bundles/asset_bundle_loader.h"

#include <filesystem>

#include "bundles/asset_bundle_local_hash.h"
#include "engine/application.h"
#include "engine/bundle/bundle_web_request.h"
#include "engine/debug.h"
#include "engine/game_object.h"

using engine::Debug;

// Loaders are not components, so their routines need an object to run on. It is made on first use
// and survives scene loads, so a load in progress is not cut off by a scene change.
engine::Coroutine AssetBundleLoader::CoroutineRunner::Run(engine::Routine routine) {
  if (!_instance) {
    auto* go = engine::GameObject::Create("CoroutineRunner");
    _instance = go->AddComponent<CoroutineRunner>();
    engine::DontDestroyOnLoad(go);
  }
  return _instance->StartCoroutine(std::move(routine));
}

AssetBundleLoader::AssetBundleLoader(std::string bundleName, int version, Urls urls)
    : _urls(std::move(urls)), _bundleName(std::move(bundleName)), _version(version) {}

AssetBundleLoader::AssetBundleLoader(std::string bundleName, const engine::Hash128& hash, Urls urls)
    : _urls(std::move(urls)), _bundleName(std::move(bundleName)), _hash(hash), _isHashMode(true) {}

// Local means that the hash wanted equals the one recorded for this name in AssetBundleLocalHash;
// a loader in version mode is never local.
bool AssetBundleLoader::isLocal() const {
  return _isHashMode && _hash.ToString() == AssetBundleLocalHash::Get(_bundleName);
}

std::string AssetBundleLoader::streamingAssetsPath() {
  const std::string& path = engine::Application::streamingAssetsPath();
  return path.find("://") != std::string::npos ? path : "file://" + path;
}

// On Android this is a URL, because Start() always fetches there; elsewhere it is a plain path
// that Start() reads directly.
std::string AssetBundleLoader::PackagedPath() const {
  if (engine::Application::platform() == engine::RuntimePlatform::Android) return streamingAssetsPath() + "/" + _bundleName;
  return (std::filesystem::path(engine::Application::streamingAssetsPath()) / _bundleName).string();
}

void AssetBundleLoader::UpdateUrl(Urls urls) {
  _urls = std::move(urls);
  if (_isHashMode) FixUrl();
}

// A local bundle with the list [u1] gets [packaged, u1], so u1 is only the fallback. Without URLs
// the packaged copy is the sole source, local or not.
void AssetBundleLoader::FixUrl() {
  if (!_urls || _urls->empty()) {
    _urls = std::vector<std::string>{PackagedPath()};
  } else if (isLocal()) {
    _urls->insert(_urls->begin(), PackagedPath());
  }
}

// Also leaves hash mode, so the cache key changes and isLocal() becomes false.
void AssetBundleLoader::UpdateVersion(int version) {
  _version = version;
  _isHashMode = false;
}

// Zero, one and negative lengths all become 1, which Start() takes as "no size listed" and which
// keeps the weights in size-based progress above zero.
void AssetBundleLoader::UpdateSize(int fileLength) { _size = fileLength < 2 ? 1 : fileLength; }

engine::CacheKey AssetBundleLoader::Key() const {
  return _isHashMode ? engine::CacheKey::Hash(_hash) : engine::CacheKey::Version(_version);
}

// Not a pure query: the URL found in the cache is written over the first entry, so the next load
// starts with it. Without URLs the answer is false.
bool AssetBundleLoader::IsVersionCached() {
  if (!_urls) return false;
  for (const auto& url : *_urls) {
    if (engine::BundleCache::IsCached(url, Key())) {
      std::string found = url;
      (*_urls)[0] = std::move(found);
      return true;
    }
  }
  return false;
}

std::shared_ptr<AssetBundleGroupRequest> AssetBundleLoader::LoadAsync() {
  if (isLoaded()) throw engine::HostError("Already load " + _bundleName);
  auto req = std::make_shared<AssetBundleGroupRequest>();
  // The routine is given a shared pointer to this loader, so the loader must itself be owned by
  // one. The first step runs at once, so the request may already be done on return.
  CoroutineRunner::Run(_LoadAsync(req, shared_from_this()));
  return req;
}

// One URL's attempt: a fetch through the cache, or a direct read of a file.
struct AssetBundleLoader::Attempt {
  std::string url;
  // Exactly one of fetch and read is set, which is why the methods below test only fetch.
  std::shared_ptr<engine::BundleWebRequest> fetch;
  std::shared_ptr<engine::AssetBundleCreateRequest> read;

  bool done() { return fetch ? fetch->isDone() : read->isDone(); }
  float progress() { return fetch ? fetch->progress() : read->progress(); }
};

AssetBundleLoader::Attempt AssetBundleLoader::Start(const std::string& url) const {
  if (url.starts_with("http") || engine::Application::platform() == engine::RuntimePlatform::Android)
    // A listed size (more than the 1 that stands for none) bounds the fetch.
    return {url, engine::BundleWebRequest::Get(url, Key(), _size > 1 ? static_cast<std::uint64_t>(_size) : 0), nullptr};
  // A packaged copy read directly must be the one the manifest lists, as a fetch must.
  return {url, nullptr, std::make_shared<engine::AssetBundleCreateRequest>(url, _isHashMode ? std::optional(_hash) : std::nullopt)};
}

// False means "try the next URL" and leaves the request open; only success completes it.
bool AssetBundleLoader::Finish(Attempt& attempt, AssetBundleGroupRequest& req) {
  std::shared_ptr<engine::AssetBundle> bundle;
  if (attempt.fetch) {
    const std::string& error = attempt.fetch->error();
    if (!error.empty()) {
      if (errorReport) errorReport("AssetBundleLoad:" + error);
      // An error that contains "open file" is kept out of the log, though errorReport still
      // receives it.
      if (error.find("open file") == std::string::npos) Debug::LogError(error);
      return false;
    }
    bundle = attempt.fetch->assetBundle();
  } else {
    bundle = attempt.read->assetBundle();
  }
  if (!bundle) {
    Debug::LogError("load assetbundle failed:" + attempt.url);
    return false;
  }
  bundle->name(_bundleName);
  // Set before NotifyDone(), because handlers run inside that call and may read the bundle through
  // this loader, as the manifest handler does.
  _raw = bundle;
  req.NotifyDone(bundle, true);
  return true;
}

engine::Routine AssetBundleLoader::_LoadAsync(std::shared_ptr<AssetBundleGroupRequest> req,
                                              [[maybe_unused]] std::shared_ptr<AssetBundleLoader> self) {
  // A copy, since UpdateUrl() or IsVersionCached() may change the list while the routine waits for
  // a frame. An empty list fails the request at once.
  const std::vector<std::string> urls = _urls.value_or(std::vector<std::string>{});
  for (const auto& url : urls) {
    Attempt attempt = Start(url);
    while (!attempt.done()) {
      req->progress = attempt.progress();
      co_await engine::NextFrame{};
    }
    if (Finish(attempt, *req)) co_return;
  }
  req->NotifyDone(nullptr, false);
}

void AssetBundleLoader::RequireLoaded() const {
  if (!isLoaded()) throw engine::HostError("AssetBundle has not been loaded : " + _bundleName);
}

// Member coroutines (not free or static ones): clang's function sanitizer cannot place its
// prologue in the split parts of a non-member coroutine.
engine::Routine AssetBundleLoader::LoadAssetRoutine(std::shared_ptr<engine::AssetBundle> bundle, std::string path,
                                                    std::string type, OnAsset onDone) {
  // The routine holds its own pointer to the bundle and its own strings, so they stay valid across
  // the wait even if Unload() clears _raw or the caller's strings are gone.
  auto op = engine::AssetBundleRequest::LoadAsset(bundle, path, type);
  co_await op;
  if (onDone) onDone(op->asset());
}

engine::Routine AssetBundleLoader::LoadAllAssetsRoutine(std::shared_ptr<engine::AssetBundle> bundle, std::string type,
                                                        OnAssets onDone) {
  auto op = engine::AssetBundleRequest::LoadAllAssets(bundle, type);
  co_await op;
  if (onDone) onDone(op->allAssets());
}

engine::Coroutine AssetBundleLoader::LoadAssetAsync(const std::string& assetPath, const std::string& type, OnAsset onDone) {
  // Checked here, outside the routine, so that the caller gets the exception directly.
  RequireLoaded();
  return CoroutineRunner::Run(LoadAssetRoutine(_raw, assetPath, type, std::move(onDone)));
}

engine::Coroutine AssetBundleLoader::LoadAllAssetAsync(const std::string& type, OnAssets onDone) {
  RequireLoaded();
  return CoroutineRunner::Run(LoadAllAssetsRoutine(_raw, type, std::move(onDone)));
}

std::shared_ptr<engine::Asset> AssetBundleLoader::LoadAsset(std::string_view assetPath, std::string_view type) {
  RequireLoaded();
  return _raw->LoadAsset(assetPath, type);
}

std::vector<std::shared_ptr<engine::Asset>> AssetBundleLoader::LoadAllAssets() {
  if (!isLoaded()) throw engine::HostError("you should call AssetBundleLoader.Load() first!");
  return _raw->LoadAllAssets();
}

std::vector<std::string> AssetBundleLoader::GetAllAssetNames() {
  RequireLoaded();
  return _raw->GetAllAssetNames();
}

bool AssetBundleLoader::Contains(std::string_view assetPath) {
  if (!isLoaded()) throw engine::HostError("bundle should be loaded first :" + _bundleName);
  return _raw->Contains(assetPath);
}

void AssetBundleLoader::Unload(bool unloadAll) {
  // Unloading what is not loaded does nothing, so LoadInTurn() and UnloadAll() can call this
  // without a test.
  if (!isLoaded()) return;
  Debug::Log("Unload assetbundle : " + _bundleName + ",unloadall = " + (unloadAll ? "True" : "False"));
  _raw->Unload(unloadAll);
  _raw = nullptr;
}
