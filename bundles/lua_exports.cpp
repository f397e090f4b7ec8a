// The bundle classes as Lua sees them: AssetBundleLoader, AssetBundleGroup with its nested
// AssetBundleGroup.Request and AssetBundleGroup.AssetBundleManifestWrapper. A request's onDone
// takes a Lua function (assigning replaces the handlers); Contains gives two results.
// LoadAsset, LoadAssetAsync and GetBundleLoader still give nil for what is not there, and warn
// once per name with the nearest names that are (miss_hints.h).
#include "bundles/asset_bundle_group.h"
#include "bundles/asset_bundle_loader.h"
#include "bundles/miss_hints.h"
#include "bundles/request.h"
#include "luabridge/exports.h"

namespace {

using Request = AssetBundleGroupRequest;
using Wrapper = AssetBundleGroup::AssetBundleManifestWrapper;

std::optional<Wrapper> ManifestOf(AssetBundleGroup& g) {
  if (const Wrapper* w = g.manifest()) return *w;
  return std::nullopt;
}

// req.onDone = function(value) ... end
int OnDoneBody(lua_State* L) noexcept {
  try {
    auto req = lua::Stack<std::shared_ptr<Request>>::Get(L, 1);
    auto handler = lua::Stack<decltype(Request::onDone)::Handler>::Get(L, 3);
    req->onDone.Clear();
    req->onDone += std::move(handler);
    return 0;
  } catch (...) {
    return lua::detail::StoreError(L, lua::detail::Site::Setter);
  }
}
int OnDoneThunk(lua_State* L) {
  int n = OnDoneBody(L);
  return n >= 0 ? 0 : lua::detail::RaiseStored(L);
}

// group:Contains(filepath) -> found, bundleName
int ContainsBody(lua_State* L) noexcept {
  try {
    auto& group = *static_cast<AssetBundleGroup*>(lua::CheckObject(L, 1, &lua::InfoOf<AssetBundleGroup>()));
    std::string path(lua::CheckString(L, 2));
    std::string bundleName;
    bool found = group.Contains(path, bundleName);
    lua_pushboolean(L, found);
    lua_pushlstring(L, bundleName.data(), bundleName.size());
    return 2;
  } catch (...) {
    return lua::detail::StoreError(L, lua::detail::Site::Method);
  }
}
int ContainsThunk(lua_State* L) {
  int n = ContainsBody(L);
  return n >= 0 ? n : lua::detail::RaiseStored(L);
}

std::shared_ptr<engine::Asset> LoadAssetOf(AssetBundleLoader& loader, const std::string& path, const std::string& type) {
  auto asset = loader.LoadAsset(path, type);
  if (!asset) WarnAssetMiss("LoadAsset", *loader.raw(), path, type);
  return asset;
}

engine::Coroutine LoadAssetAsyncOf(AssetBundleLoader& loader, const std::string& path, const std::string& type,
                                   AssetBundleLoader::OnAsset onDone) {
  std::shared_ptr<engine::AssetBundle> bundle = loader.raw();
  return loader.LoadAssetAsync(path, type, [bundle, path, type, onDone = std::move(onDone)](const auto& asset) {
    if (!asset && bundle) WarnAssetMiss("LoadAssetAsync", *bundle, path, type);
    if (onDone) onDone(asset);
  });
}

std::shared_ptr<AssetBundleLoader> GetBundleLoaderOf(AssetBundleGroup& group, const std::string& bundleName) {
  auto loader = group.GetBundleLoader(bundleName);
  if (!loader) WarnBundleMiss("GetBundleLoader", group, bundleName);
  return loader;
}

}  // namespace

void ExportBundleClasses(lua::Exports& exports) {
  using Loader = AssetBundleLoader;

  exports.Class<Loader>("AssetBundleLoader")
      .Constructor<std::string, int, Loader::Urls>()
      .StaticField<&Loader::isDebugOn>("isDebugOn")
      .Property<&Loader::name>("name")
      .Property<&Loader::size>("size")
      .Property<&Loader::isLoaded>("isLoaded")
      .Property<&Loader::isLocal>("isLocal")
      .Property<&Loader::urls>("urls")
      .Property<&Loader::version>("version")
      .Property<&Loader::isHashMode>("isHashMode")
      .Method<&Loader::UpdateUrl>("UpdateUrl")
      .Method<&Loader::UpdateVersion>("UpdateVersion")
      .Method<&Loader::UpdateSize>("UpdateSize")
      .Method<&Loader::IsVersionCached>("IsVersionCached")
      .Method<&Loader::LoadAsync>("LoadAsync")
      .Method<&LoadAssetAsyncOf>("LoadAssetAsync")
      .Method<&Loader::LoadAllAssetAsync>("LoadAllAssetAsync")
      .Method<&LoadAssetOf>("LoadAsset")
      .Method<&Loader::LoadAllAssets>("LoadAllAssets")
      .Method<&Loader::GetAllAssetNames>("GetAllAssetNames")
      .Method<&Loader::Contains>("Contains")
      .Method<&Loader::Unload>("Unload");

  exports.Class<AssetBundleGroup>("AssetBundleGroup")
      .Base<engine::MonoBehaviour>()
      .Field<&AssetBundleGroup::isDebugOn>("isDebugOn")
      .StaticProperty<&AssetBundleGroup::manifestPublicKey>("manifestPublicKey")  // read-only: the check is not Lua's to switch off
      .Static<&AssetBundleGroup::CreateManager>("CreateManager")
      .Static<&AssetBundleGroup::GetManager>("GetManager")
      .Static<&AssetBundleGroup::GetOrCreateManager>("GetOrCreateManager")
      .Property<&AssetBundleGroup::manifestLoader>("manifestLoader")
      .Property<&AssetBundleGroup::manifestName>("manifestName")
      .Property<&AssetBundleGroup::loadedBundleNames>("loadedBundleNames")
      .Method<&AssetBundleGroup::LoadManifest>("LoadManifest")
      .Method<&GetBundleLoaderOf>("GetBundleLoader")
      .Method<&AssetBundleGroup::GetBundleLoaderWithMainName>("GetBundleLoaderWithMainName")
      .Method<&AssetBundleGroup::GetAllBundleLoaders>("GetAllBundleLoaders")
      .Method<&AssetBundleGroup::ContainsBundleLoader>("ContainsBundleLoader")
      .Method<&AssetBundleGroup::GetUnloadedLoaders>("GetUnloadedLoaders")
      .Method<&AssetBundleGroup::GetUncachedLoaders>("GetUncachedLoaders")
      .Method<&AssetBundleGroup::GetUncachedLocalLoaders>("GetUncachedLocalLoaders")
      .Method<&AssetBundleGroup::GetUncachedRemoteLoaders>("GetUncachedRemoteLoaders")
      .Method<&AssetBundleGroup::CheckIsAllAssetBundlesCached>("CheckIsAllAssetBundlesCached")
      .Method<&AssetBundleGroup::LoadAllAssetBundles>("LoadAllAssetBundles")
      .Method<&AssetBundleGroup::LoadAllAssets>("LoadAllAssets")
      .Method<&AssetBundleGroup::UnloadBundle>("UnloadBundle")
      .Method<&AssetBundleGroup::UnloadAll>("UnloadAll")
      .Method<&AssetBundleGroup::UpgradeAssetBundles>("UpgradeAssetBundles")
      .Method<&AssetBundleGroup::UpgradeLocalAssetBundles>("UpgradeLocalAssetBundles")
      .Method<&AssetBundleGroup::UpgradeRemoteAssetBundles>("UpgradeRemoteAssetBundles")
      .RawMethod<std::tuple<bool, std::string>(std::string)>(
          "Contains", &ContainsThunk, {"Whether an asset of the group's bundles has this path, and which bundle holds it.", "filepath"});
  lua::InfoOf<AssetBundleGroup>().properties.push_back(
      {"manifest", &lua::detail::FreeThunk<&ManifestOf, 1>, nullptr, &lua::detail::ResultTypeName<std::optional<Wrapper>>});

  exports.Class<Request>("AssetBundleGroup.Request")
      .Field<&Request::value>("value")
      .Field<&Request::progress>("progress")
      .Field<&Request::userValue>("userValue")
      .Field<&Request::isDone>("isDone")
      .Field<&Request::success>("success")
      .Property<&Request::keepWaiting>("keepWaiting");
  lua::InfoOf<Request>().properties.push_back({"onDone", nullptr, &OnDoneThunk, &lua::detail::ResultTypeName<std::function<void()>>});

  exports.Class<Wrapper>("AssetBundleGroup.AssetBundleManifestWrapper")
      .Method<&Wrapper::GetAllAssetBundles>("GetAllAssetBundles")
      .Method<&Wrapper::FindBundleNameWithVariant>("FindBundleNameWithVariant")
      .Property<&Wrapper::manifest>("manifest")
      .Static<&Wrapper::MainName>("MainName");
}
