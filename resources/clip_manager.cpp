#include "resources/clip_manager.h"

#include <vector>

#include "bundles/asset_bundle_group.h"
#include "bundles/asset_bundle_loader.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/resources.h"

namespace {

constexpr const char* kSoundsFolder = "Sounds";
constexpr const char* kBundlesGroup = "Bundles";

// The loader of `bundleName` in the "Bundles" group, or none (also when there is no such group).
std::shared_ptr<AssetBundleLoader> SoundBundleLoader(const std::string& bundleName) {
  // GetManager reports a missing group by throwing; turning that into null lets the caller handle
  // it like a missing bundle, through loadFailed.
  try {
    return AssetBundleGroup::GetManager(kBundlesGroup)->GetBundleLoader(bundleName);
  } catch (const engine::HostError& e) {
    engine::Debug::LogError(e.what());
    return nullptr;
  }
}

}  // namespace

std::shared_ptr<engine::AudioClip> ClipManager::Get(const std::string& name) {
  auto it = dict.find(name);
  // The map keeps its shared pointer after the engine object is destroyed, so a non-null entry is
  // not enough and the liveness record is checked too.
  if (it == dict.end() || !it->second->liveness()->object) return nullptr;
  return it->second;
}

ClipManager* ClipManager::CreateLoader(Action loadEnd, Action loadFailed) {
  auto* loader = engine::GameObject::Create("ClipLoader")->AddComponent<ClipManager>();
  loader->loadEnd = std::move(loadEnd);
  loader->loadFailed = std::move(loadFailed);
  return loader;
}

void ClipManager::Call(const Action& action) {
  // Calling an empty std::function throws, so a load without this action skips it.
  if (!action) return;
  Action copy = action;  // the loader may be destroyed while it runs
  copy();
}

void ClipManager::LoadAll(Action loadEnd, Action loadFailed) {
  CreateLoader(std::move(loadEnd), std::move(loadFailed))->StartLoad();
}

void ClipManager::StartLoad() { StartCoroutine(LoadRoutine()); }

void ClipManager::LoadFromBundle(const std::string& bundleName, Action loadEnd, Action loadFailed) {
  ClipManager* loader = CreateLoader(std::move(loadEnd), std::move(loadFailed));
  loader->StartCoroutine(loader->LoadFromBunleRoutine(bundleName));
}

engine::Routine ClipManager::LoadRoutine() {
  for (auto& clip : engine::Resources::LoadAll<engine::AudioClip>(kSoundsFolder)) dict[clip->name()] = clip;
  Call(loadEnd);
  co_await engine::NextFrame{};  // ends here if loadEnd destroyed the loader
  engine::Destroy(gameObject());
}

engine::Routine ClipManager::LoadFromBunleRoutine(std::string bundleName) {
  std::shared_ptr<AssetBundleLoader> bundle = SoundBundleLoader(bundleName);
  if (!bundle || !bundle->isLoaded()) {
    // Asking an unloaded bundle for assets would fail and leave the caller waiting for ever.
    if (bundle) engine::Debug::LogError("AssetBundle has not been loaded : " + bundleName);
    Call(loadFailed);
    co_return;
  }
  // Started outside the co_await expression, so no temporary lives across the suspension.
  engine::Coroutine loading = bundle->LoadAllAssetAsync(
      engine::AudioClip::kTypeName, [self = engine::Ref<ClipManager>(this)](const auto& assets) {
        for (const auto& asset : assets)
          if (auto clip = std::dynamic_pointer_cast<engine::AudioClip>(asset)) dict[clip->name()] = clip;
        if (self) Call(self->loadEnd);
      });
  co_await loading;
}
