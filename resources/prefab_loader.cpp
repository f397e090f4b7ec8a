/*
 * Turns a requested asset-group name into a bundle name, finds that bundle's loader in the
 * "Bundles" group and hands back the root transform of the template asset loaded from it. The
 * direct and the asynchronous path share one lookup and one conversion, so an asset of the wrong
 * type ends as null in both. ReloadBundle alone skips the name mapping. No state is kept here, and
 * the group has to exist before a loader is asked for.
 */
#include "resources/prefab_loader.h"

#include <array>
#include <string_view>
#include <utility>

#include "bundles/asset_bundle_group.h"
#include "engine/assets.h"
#include "engine/debug.h"
#include "engine/error.h"

namespace {

constexpr const char* kGroup = "Bundles";
constexpr std::size_t kCharacterBundleLength = 18;  // the length of "prefab_character_1"

// Prefixes in the order they are tested; an empty bundle means "the name's first 18 characters".
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kBundles = {{
    {"atlas_font", "atlas_font"},
    {"atlas", "atlas"},
    {"prefab_attack", "prefab_attack"},
    {"prefab_buff", "prefab_buff"},
    {"prefab_character_a", "prefab_character_1"},
    {"prefab_character", ""},
    {"prefab_map", "prefab_map"},
    {"prefab_skill", "prefab_skill"},
    {"prefab_ui", "prefab_ui"},
    {"sfx", "sfx"},
    {"prefab_atlasattacher", "prefab_ui"},
    {"prefab_operation", "prefab_operation"},
}};

std::shared_ptr<AssetBundleLoader> LoaderOf(const std::string& bundleName) {
  return AssetBundleGroup::GetManager(kGroup)->GetBundleLoader(PrefabLoader::resolveBundleName(bundleName));
}

// The template's tree; nothing (logged) when the asset is not a template or its references are broken.
engine::Transform* TransformOf(const std::shared_ptr<engine::Asset>& asset, const std::string& fileName) {
  // Casting a null asset gives null too, so a missing asset and one of another type leave by the
  // same silent exit; only an exception from the tree below is logged.
  auto tpl = std::dynamic_pointer_cast<engine::ObjectTemplate>(asset);
  if (!tpl) return nullptr;
  try {
    return tpl->root()->transform();
  } catch (const std::exception& e) {
    engine::Debug::LogError(engine::Format("cannot load the template '{0}': {1}", fileName, e.what()));
    return nullptr;
  }
}

}  // namespace

std::string PrefabLoader::resolveBundleName(const std::string& preBundleName) {
  // The first match wins, so longer prefixes stand before shorter ones: "atlas_font_cn" must meet
  // "atlas_font" before "atlas", and "prefab_character_a3" must give "prefab_character_1" before
  // the next row would cut it to "prefab_character_a".
  for (const auto& [prefix, bundle] : kBundles) {
    if (!preBundleName.starts_with(prefix)) continue;
    if (!bundle.empty()) return std::string(bundle);
    // substr would accept a short name and return all of it, so "prefab_character_" (17
    // characters) would pass as a bundle name without this check.
    if (preBundleName.size() < kCharacterBundleLength)
      throw engine::HostError(engine::Format(
          "cannot tell the bundle of '{0}': a name starting with \"prefab_character\" needs at least 18 characters "
          "(as in \"prefab_character_1\")",
          preBundleName));
    return preBundleName.substr(0, kCharacterBundleLength);
  }
  return preBundleName;
}

engine::Transform* PrefabLoader::GetFromBundle(const std::string& bundleName, const std::string& fileName) {
  auto loader = LoaderOf(bundleName);
  if (!loader) return nullptr;
  return TransformOf(loader->LoadAsset(fileName, "GameObject"), fileName);
}

engine::Transform* PrefabLoader::Get(const std::string& bundleName, const std::string& fileName, bool) {
  return GetFromBundle(bundleName, fileName);
}

void PrefabLoader::LoadFromBundle(const std::string& bundleName, const std::string& fileName, Finished finishedCallback) {
  // A name that cannot be resolved or a missing group throws here, to the caller, before either
  // callback path is reached.
  auto loader = LoaderOf(bundleName);
  if (!loader) {
    if (finishedCallback) finishedCallback(nullptr);
    return;
  }
  // The closure holds its own copy of fileName, since the caller's string may be gone when the
  // asset arrives.
  loader->LoadAssetAsync(fileName, "GameObject",
                         [fileName, finishedCallback = std::move(finishedCallback)](const std::shared_ptr<engine::Asset>& a) {
                           engine::Transform* t = TransformOf(a, fileName);
                           if (finishedCallback) finishedCallback(t);
                         });
}

void PrefabLoader::Load(const std::string& bundleName, const std::string& fileName, Finished finishedCallback,
                        Failed failedCallback) {
  LoadFromBundle(bundleName, fileName,
                 [finishedCallback = std::move(finishedCallback), failedCallback = std::move(failedCallback)](engine::Transform* t) {
                   if (t) {
                     if (finishedCallback) finishedCallback(t);
                   } else if (failedCallback) {
                     failedCallback();
                   }
                 });
}

void PrefabLoader::ReloadBundle(const std::string& bundleName, Failed finishedCallback) {
  // The name is used as given: "prefab_ui_main" finds no loader here unless a bundle has exactly
  // that name, although GetFromBundle would map it to "prefab_ui".
  auto loader = AssetBundleGroup::GetManager(kGroup)->GetBundleLoader(bundleName);
  if (!loader) {
    if (finishedCallback) finishedCallback();
    return;
  }
  // Transforms handed out earlier from this bundle die here, and new requests for it fail until
  // the load below is done.
  loader->Unload(true);
  loader->LoadAsync()->onDone += [finishedCallback = std::move(finishedCallback)](const AssetBundleGroupRequest::Value&) {
    if (finishedCallback) finishedCallback();
  };
}
