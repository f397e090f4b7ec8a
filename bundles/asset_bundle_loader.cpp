#include "bundles/asset_bundle_loader.h"

#include <filesystem>

#include "bundles/asset_bundle_local_hash.h"
#include "engine/application.h"
#include "engine/bundle/bundle_web_request.h"
#include "engine/debug.h"
#include "engine/game_object.h"

using engine::Debug;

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

bool AssetBundleLoader::isLocal() const {
  return _isHashMode && _hash.ToString() == AssetBundleLocalHash::Get(_bundleName);
}

std::string AssetBundleLoader::streamingAssetsPath() {
  const std::string& path = engine::Application::streamingAssetsPath();
  return path.find("://") != std::string::npos ? path : "file://" + path;
}

std::string AssetBundleLoader::PackagedPath() const {
  if (engine::Application::platform() == engine::RuntimePlatform::Android) return streamingAssetsPath() + "/" + _bundleName;
  return (std::filesystem::path(engine::Application::streamingAssetsPath()) / _bundleName).string();
}

void AssetBundleLoader::UpdateUrl(Urls urls) {
  _urls = std::move(urls);
  if (_isHashMode) FixUrl();
}

void AssetBundleLoader::FixUrl() {
  if (!_urls || _urls->empty()) {
    _urls = std::vector<std::string>{PackagedPath()};
  } else if (isLocal()) {
    _urls->insert(_urls->begin(), PackagedPath());
  }
}

void AssetBundleLoader::UpdateVersion(int version) {
  _version = version;
  _isHashMode = false;
}

void AssetBundleLoader::UpdateSize(int fileLength) { _size = fileLength < 2 ? 1 : fileLength; }

engine::CacheKey AssetBundleLoader::Key() const {
  return _isHashMode ? engine::CacheKey::Hash(_hash) : engine::CacheKey::Version(_version);
}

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
  CoroutineRunner::Run(_LoadAsync(shared_from_this(), req));
  return req;
}

engine::Routine AssetBundleLoader::_LoadAsync(std::shared_ptr<AssetBundleLoader> self,
                                              std::shared_ptr<AssetBundleGroupRequest> req) {
  const std::vector<std::string> urls = self->_urls.value_or(std::vector<std::string>{});
  const bool android = engine::Application::platform() == engine::RuntimePlatform::Android;
  for (const auto& url : urls) {
    std::shared_ptr<engine::AssetBundle> bundle;
    if (url.starts_with("http") || android) {
      auto fetch = engine::BundleWebRequest::Get(url, self->Key());
      while (!fetch->isDone()) {
        req->progress = fetch->progress();
        co_await engine::NextFrame{};
      }
      const std::string& error = fetch->error();
      if (!error.empty()) {
        if (errorReport) errorReport("AssetBundleLoad:" + error);
        if (error.find("open file") == std::string::npos) Debug::LogError(error);
        continue;
      }
      bundle = fetch->assetBundle();
    } else {
      auto op = engine::LoadFromFileAsync(url);
      while (!op->isDone()) {
        req->progress = op->progress();
        co_await engine::NextFrame{};
      }
      bundle = op->assetBundle();
    }
    if (!bundle) {
      Debug::LogError("load assetbundle failed:" + url);
      continue;
    }
    bundle->name(self->_bundleName);
    self->_raw = bundle;
    req->NotifyDone(bundle, true);
    co_return;
  }
  req->NotifyDone(nullptr, false);
}

void AssetBundleLoader::RequireLoaded() const {
  if (!isLoaded()) throw engine::HostError("AssetBundle has not been loaded : " + _bundleName);
}

engine::Coroutine AssetBundleLoader::LoadAssetAsync(const std::string& assetPath, const std::string& type, OnAsset onDone) {
  RequireLoaded();
  auto routine = [](std::shared_ptr<engine::AssetBundle> bundle, std::string path, std::string type,
                    OnAsset onDone) -> engine::Routine {
    auto op = engine::AssetBundleRequest::LoadAsset(bundle, path, type);
    co_await op;
    if (onDone) onDone(op->asset());
  };
  return CoroutineRunner::Run(routine(_raw, assetPath, type, std::move(onDone)));
}

engine::Coroutine AssetBundleLoader::LoadAllAssetAsync(const std::string& type, OnAssets onDone) {
  RequireLoaded();
  auto routine = [](std::shared_ptr<engine::AssetBundle> bundle, std::string type, OnAssets onDone) -> engine::Routine {
    auto op = engine::AssetBundleRequest::LoadAllAssets(bundle, type);
    co_await op;
    if (onDone) onDone(op->allAssets());
  };
  return CoroutineRunner::Run(routine(_raw, type, std::move(onDone)));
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
  if (!isLoaded()) return;
  Debug::Log("Unload assetbundle : " + _bundleName + ",unloadall = " + (unloadAll ? "True" : "False"));
  _raw->Unload(unloadAll);
  _raw = nullptr;
}
