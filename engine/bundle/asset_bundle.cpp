/*
 * Turns container entries into assets and loads bundle files, at once or in the background. Each
 * load by path or type ends in Make, which returns the cached asset or reads the entry and passes
 * its bytes to the factory registered for its type. Asset requests post the same work to the main
 * thread. A create request reads and parses on its own thread, then hands the container over
 * through an atomic flag, and the main thread builds the bundle when it polls. Broken files and
 * entries are logged and give null, while loading from an unloaded bundle throws.
 */
#include "engine/bundle/asset_bundle.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio_clip.h"
#include "engine/bundle/manifest.h"
#include "engine/debug.h"
#include "engine/main_thread.h"
#include "engine/texture.h"

namespace engine {
namespace {

std::map<std::string, AssetBundle::Factory, std::less<>>& Factories() {
  // Filled on first use, so the built-in types are in place before RegisterType adds or replaces
  // one.
  static std::map<std::string, AssetBundle::Factory, std::less<>> factories = [] {
    std::map<std::string, AssetBundle::Factory, std::less<>> f;
    f["TextAsset"] = [](const std::string& name, std::string bytes) -> std::shared_ptr<Asset> {
      return std::make_shared<TextAsset>(name, std::move(bytes));
    };
    f["GameObject"] = [](const std::string& name, std::string bytes) -> std::shared_ptr<Asset> {
      return ObjectTemplate::Parse(name, bytes);
    };
    f["Texture2D"] = [](const std::string& name, std::string bytes) -> std::shared_ptr<Asset> {
      return Texture2D::FromPNG(name, bytes);
    };
    f[AssetBundleManifest::kTypeName] = [](const std::string& name, std::string bytes) -> std::shared_ptr<Asset> {
      return AssetBundleManifest::Parse(name, std::move(bytes));
    };
    f[AudioClip::kTypeName] = [](const std::string& name, std::string bytes) -> std::shared_ptr<Asset> {
      return AudioClip::FromWav(name, bytes);
    };
    return f;
  }();
  return factories;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Compares byte by byte; the casts are needed because tolower is undefined for negative char
  // values.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool TypeMatches(std::string_view want, std::string_view have) { return want.empty() || want == "Object" || want == have; }

// The asset's own name: its file name without the last extension.
std::string AssetName(std::string_view path) {
  auto slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = file.rfind('.');
  // A dot at the start is not an extension: ".config" keeps its whole name, while
  // "Main.prefab.json" becomes "Main.prefab".
  return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

}  // namespace

// A new factory affects later loads only; assets a bundle has already made stay in its cache.
void AssetBundle::RegisterType(std::string typeName, Factory factory) { Factories()[std::move(typeName)] = std::move(factory); }

AssetBundle::AssetBundle(std::string name, BundleContainer container) : container_(std::move(container)) {
  this->name(std::move(name));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  try {
    return std::make_shared<AssetBundle>(std::filesystem::path(path).filename().string(),
                                         BundleContainer::Parse(ReadWholeFile(path)));
  } catch (const std::exception& e) {
    Debug::LogError(Format("cannot load bundle file '{0}': {1}", path, e.what()));
    return nullptr;
  }
}

bool AssetBundle::Matches(std::string_view entryPath, std::string_view path) {
  if (EqualNoCase(entryPath, path)) return true;
  auto slash = entryPath.rfind('/');
  std::string_view file = slash == std::string_view::npos ? entryPath : entryPath.substr(slash + 1);
  return EqualNoCase(file, path) || EqualNoCase(AssetName(entryPath), path);
}

void AssetBundle::CheckLoaded() const {
  if (unloaded_) throw HostError("bundle '" + name() + "' has been unloaded; load it again before loading its assets");
}

std::shared_ptr<Asset> AssetBundle::Make(const BundleEntry& entry) {
  CheckLoaded();
  // Repeated loads of an entry share one object until Unload empties the cache.
  if (auto it = made_.find(entry.path); it != made_.end()) return it->second;
  auto factory = Factories().find(entry.type);
  if (factory == Factories().end()) {
    Debug::LogError(Format("bundle '{0}': asset '{1}' has type '{2}', which no loader handles", name(), entry.path, entry.type));
    return nullptr;
  }
  std::shared_ptr<Asset> asset;
  try {
    asset = factory->second(AssetName(entry.path), container_.Read(entry));
  } catch (const std::exception& e) {
    Debug::LogError(Format("bundle '{0}': cannot load asset '{1}': {2}", name(), entry.path, e.what()));
    // Failures are not cached, so the next request for this entry tries again and logs again.
    return nullptr;
  }
  made_[entry.path] = asset;
  return asset;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view path, std::string_view type) {
  CheckLoaded();
  for (const auto& e : container_.entries())
    if (TypeMatches(type, e.type) && Matches(e.path, path)) return Make(e);
  return nullptr;
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets(std::string_view type) {
  CheckLoaded();
  std::vector<std::shared_ptr<Asset>> out;
  for (const auto& e : container_.entries())
    if (TypeMatches(type, e.type))
      if (auto a = Make(e)) out.push_back(std::move(a));
  return out;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  // Works after Unload too, because the container is kept.
  for (const auto& e : container_.entries()) out.push_back(e.path);
  return out;
}

bool AssetBundle::Contains(std::string_view path) const {
  if (unloaded_) return false;
  for (const auto& e : container_.entries())
    if (Matches(e.path, path)) return true;
  return false;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects)
    for (auto& [path, asset] : made_) {
      // The tree is destroyed while the template's handle is still live; the liveness record is
      // cleared after that.
      if (auto* tpl = dynamic_cast<ObjectTemplate*>(asset.get())) tpl->DestroyTree();
      asset->liveness()->object = nullptr;  // handles now read destroyed
    }
  // Drops the bundle's own references. After Unload(false) assets live on through their other
  // owners, and a later Unload(true) no longer finds them here to destroy.
  made_.clear();
  unloaded_ = true;
}

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::LoadAsset(std::shared_ptr<AssetBundle> bundle, std::string path,
                                                                  std::string type) {
  auto req = std::make_shared<AssetBundleRequest>();
  // The task holds the request and the bundle, so both outlive a caller that lets go of them
  // before it runs.
  MainThread::Post([req, bundle = std::move(bundle), path = std::move(path), type = std::move(type)] {
    try {
      req->asset_ = bundle->LoadAsset(path, type);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
    // Set after a failure as well, so a waiting caller is released and finds a null asset.
    req->isDone_ = true;
  });
  return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::LoadAllAssets(std::shared_ptr<AssetBundle> bundle, std::string type) {
  auto req = std::make_shared<AssetBundleRequest>();
  MainThread::Post([req, bundle = std::move(bundle), type = std::move(type)] {
    try {
      req->allAssets_ = bundle->LoadAllAssets(type);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
    req->isDone_ = true;
  });
  return req;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::string path, std::optional<Hash128> expected)
    : path_(std::move(path)), expected_(expected) {
  // Started in the body, not the initialiser list, because the worker uses members declared after
  // worker_, which must be constructed first. It captures this, so the object must stay in place
  // until the thread is joined.
  worker_ = std::thread([this] {
    try {
      auto bytes = ReadWholeFile(path_);
      if (expected_) {
        Hash128 got = ContentHash(*bytes);
        if (got != *expected_)
          throw HostError("its content hash " + got.ToString() + " is not the expected " + expected_->ToString() +
                          " (a stale or altered copy)");
      }
      container_ = BundleContainer::Parse(std::move(bytes));
    } catch (const std::exception& e) {
      error_ = e.what();
    }
    // Must come last: the release store pairs with the acquire load in isDone and makes container_
    // and error_ visible there.
    finished_.store(true, std::memory_order_release);
  });
}

AssetBundleCreateRequest::~AssetBundleCreateRequest() {
  // Blocks until the read ends if no poll has collected it; otherwise the worker would use freed
  // members.
  if (worker_.joinable()) worker_.join();
}

bool AssetBundleCreateRequest::isDone() {
  // The join and the move out of container_ may happen only once, so later calls stop here.
  if (collected_) return true;
  if (!finished_.load(std::memory_order_acquire)) return false;
  worker_.join();
  collected_ = true;
  if (container_)
    bundle_ = std::make_shared<AssetBundle>(std::filesystem::path(path_).filename().string(), std::move(*container_));
  else
    Debug::LogError(Format("cannot load bundle file '{0}': {1}", path_, error_));
  return true;
}

const std::shared_ptr<AssetBundle>& AssetBundleCreateRequest::assetBundle() {
  // Polls once without waiting, so the result is null while the worker is still busy.
  isDone();
  return bundle_;
}

std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path) {
  return std::make_shared<AssetBundleCreateRequest>(path);
}

std::string ReadFileBytes(const std::string& path, std::uint64_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("Couldn't open file " + path + ": " + std::strerror(errno));
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  if (size < 0) throw HostError("cannot read " + path);
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<std::uint64_t>(size) > maxBytes)
    throw HostError("cannot read " + path + ": it is " + std::to_string(size) + " bytes, more than the " +
                    std::to_string(maxBytes) + " it may be");
  std::string out(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  in.read(out.data(), size);
  // Also catches a file that shrank after it was measured, since a short read sets the fail state.
  if (!in) throw HostError("cannot read " + path + ": " + std::strerror(errno));
  return out;
}

std::shared_ptr<const std::string> ReadWholeFile(const std::string& path) {
  return std::make_shared<const std::string>(ReadFileBytes(path, BundleContainer::kMaxFileBytes));
}

}  // namespace engine
