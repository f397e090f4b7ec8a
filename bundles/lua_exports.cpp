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

// Gives Lua a copy of the wrapper, because manifest() points into the group's own optional, whose
// content can change when a manifest is read again. The copy keeps its own name list and shares
// the engine manifest through its shared_ptr. Before a manifest has been read the pointer is null
// and the result is nullopt.
std::optional<Wrapper> ManifestOf(AssetBundleGroup& g) {
  if (const Wrapper* w = g.manifest()) return *w;
  return std::nullopt;
}

// req.onDone = function(value) ... end
int OnDoneBody(lua_State* L) noexcept {
  // The body is noexcept and catches everything, since a C++ exception must not travel through
  // Lua's C frames. The error is stored here and raised only by the thunk, after req and handler
  // have been destroyed; a Lua error raised in this scope could jump past their destructors.
  try {
    // The arguments are those of a property assignment: the request at 1, the key at 2, the new
    // value at 3. Both are converted before Clear, so a conversion that throws leaves the present
    // handlers in place.
    auto req = lua::Stack<std::shared_ptr<Request>>::Get(L, 1);
    auto handler = lua::Stack<decltype(Request::onDone)::Handler>::Get(L, 3);
    // Clearing first is what makes assignment replace instead of add. It drops every handler on
    // the request, including any that C++ code attached.
    req->onDone.Clear();
    req->onDone += std::move(handler);
    return 0;
  } catch (...) {
    return lua::detail::StoreError(L, lua::detail::Site::Setter);
  }
}
// A negative count from the body means an error is stored. An assignment yields no values, so
// success returns 0.
int OnDoneThunk(lua_State* L) {
  int n = OnDoneBody(L);
  return n >= 0 ? 0 : lua::detail::RaiseStored(L);
}

// group:Contains(filepath) -> found, bundleName
int ContainsBody(lua_State* L) noexcept {
  // Same split as OnDoneBody: path and bundleName must be destroyed before the thunk raises an
  // error.
  try {
    auto& group = *static_cast<AssetBundleGroup*>(lua::CheckObject(L, 1, &lua::InfoOf<AssetBundleGroup>()));
    std::string path(lua::CheckString(L, 2));
    // Written by Contains through its reference parameter. It is pushed whatever `found` says, so
    // Lua gets two values on a miss as well, the second being an empty string if Contains left it
    // untouched.
    std::string bundleName;
    bool found = group.Contains(path, bundleName);
    lua_pushboolean(L, found);
    lua_pushlstring(L, bundleName.data(), bundleName.size());
    return 2;
  } catch (...) {
    return lua::detail::StoreError(L, lua::detail::Site::Method);
  }
}
// Passes the body's count on, so the 2 returned there tells Lua to take both pushed values as
// results.
int ContainsThunk(lua_State* L) {
  int n = ContainsBody(L);
  return n >= 0 ? n : lua::detail::RaiseStored(L);
}

// Bound as the Lua method in place of the loader's own LoadAsset, to add the warning on a miss.
// Dereferencing raw() relies on LoadAsset failing, not returning null, when no bundle is loaded.
std::shared_ptr<engine::Asset> LoadAssetOf(AssetBundleLoader& loader, const std::string& path, const std::string& type) {
  auto asset = loader.LoadAsset(path, type);
  if (!asset) WarnAssetMiss("LoadAsset", *loader.raw(), path, type);
  return asset;
}

engine::Coroutine LoadAssetAsyncOf(AssetBundleLoader& loader, const std::string& path, const std::string& type,
                                   AssetBundleLoader::OnAsset onDone) {
  // Taken when the load starts, so a miss is looked up in the bundle that was asked even if the
  // loader is unloaded or reloaded before the callback runs. The shared_ptr keeps that bundle
  // object alive for as long as the callback exists.
  std::shared_ptr<engine::AssetBundle> bundle = loader.raw();
  // path and type are captured by value, because the references end with this call while the
  // callback may run in a later frame.
  return loader.LoadAssetAsync(path, type, [bundle, path, type, onDone = std::move(onDone)](const auto& asset) {
    // bundle is null if the loader held none at the call; there are then no names to compare with,
    // so no warning is given.
    if (!asset && bundle) WarnAssetMiss("LoadAssetAsync", *bundle, path, type);
    // Calling an empty std::function throws, so a missing handler is skipped. A miss still reaches
    // the handler, as a null asset, after the warning.
    if (onDone) onDone(asset);
  });
}

// Adds the warning for lookups by full name only; GetBundleLoaderWithMainName is bound directly to
// the group's method and gives nil silently.
std::shared_ptr<AssetBundleLoader> GetBundleLoaderOf(AssetBundleGroup& group, const std::string& bundleName) {
  auto loader = group.GetBundleLoader(bundleName);
  if (!loader) WarnBundleMiss("GetBundleLoader", group, bundleName);
  return loader;
}

}  // namespace

void ExportBundleClasses(lua::Exports& exports) {
  using Loader = AssetBundleLoader;

  // Only the version constructor is bound, so a loader made from Lua is in version mode; hash-mode
  // loaders come to Lua from a group. The two asset loads are bound to the free functions above,
  // which take the loader as first parameter and act as methods.
  exports.Class<Loader>("AssetBundleLoader", "One bundle: where it comes from, its cached copy, and its assets once loaded.")
      .Constructor<std::string, int, Loader::Urls>({"A loader of `bundleName` at `version`, from `urls` tried in order.", "bundleName, version, urls"})
      .StaticField<&Loader::isDebugOn>("isDebugOn")
      .Property<&Loader::name>("name", "The bundle's name.")
      .Property<&Loader::size>("size")
      .Property<&Loader::isLoaded>("isLoaded", "Whether the bundle is loaded, so its assets can be read.")
      .Property<&Loader::isLocal>("isLocal")
      .Property<&Loader::urls>("urls")
      .Property<&Loader::version>("version")
      .Property<&Loader::isHashMode>("isHashMode")
      .Method<&Loader::UpdateUrl>("UpdateUrl")
      .Method<&Loader::UpdateVersion>("UpdateVersion")
      .Method<&Loader::UpdateSize>("UpdateSize")
      .Method<&Loader::IsVersionCached>("IsVersionCached")
      .Method<&Loader::LoadAsync>("LoadAsync", "Fetches (or takes from the cache) and loads the bundle; wait on the request.")
      .Method<&LoadAssetAsyncOf>("LoadAssetAsync", {"Loads one asset in the background and calls onDone with it (nil when missing).", "path, type, onDone"})
      .Method<&Loader::LoadAllAssetAsync>("LoadAllAssetAsync")
      .Method<&LoadAssetOf>(
          "LoadAsset", {"The asset at `path` of type `type` (\"Texture2D\", \"TextAsset\", ...), or nil with a warning naming near paths.",
                        "path, type"})
      .Method<&Loader::LoadAllAssets>("LoadAllAssets", "Every asset of the bundle.")
      .Method<&Loader::GetAllAssetNames>("GetAllAssetNames", "The paths of every asset in the bundle.")
      .Method<&Loader::Contains>("Contains", {"Whether the bundle holds an asset at `path`.", "path"})
      .Method<&Loader::Unload>("Unload", {"Unloads the bundle; with `unloadAll` also the assets loaded from it.", "unloadAll"});

  // No constructor is bound: Lua obtains groups through the static functions. Contains goes in as
  // a raw method because its C++ form returns the name through a reference parameter; the tuple
  // signature states what Lua sees, one string in and a bool and a string out.
  exports.Class<AssetBundleGroup>("AssetBundleGroup", "A named set of bundles under one manifest: \"Bundles\" (game content) or \"LuaPlugins\".")
      .Base<engine::MonoBehaviour>()
      .Field<&AssetBundleGroup::isDebugOn>("isDebugOn")
      .StaticProperty<&AssetBundleGroup::manifestPublicKey>("manifestPublicKey")  // read-only: the check is not Lua's to switch off
      .Static<&AssetBundleGroup::CreateManager>("CreateManager", {"Makes the group of that manifest, fetched from `urls`.", "manifestName, urls"})
      .Static<&AssetBundleGroup::GetManager>("GetManager", {"The group of that manifest (\"Bundles\", \"LuaPlugins\"), or nil.", "manifestName"})
      .Static<&AssetBundleGroup::GetOrCreateManager>("GetOrCreateManager", {"The group of that manifest, made when there is none.", "manifestName"})
      .Property<&AssetBundleGroup::manifestLoader>("manifestLoader")
      .Property<&AssetBundleGroup::manifestName>("manifestName")
      .Property<&AssetBundleGroup::loadedBundleNames>("loadedBundleNames", "The names of the group's loaded bundles.")
      .Method<&AssetBundleGroup::LoadManifest>("LoadManifest")
      .Method<&GetBundleLoaderOf>("GetBundleLoader", {"The loader of the bundle `bundleName`, or nil with a warning naming near names.", "bundleName"})
      .Method<&AssetBundleGroup::GetBundleLoaderWithMainName>("GetBundleLoaderWithMainName", {"The loader of a bundle by its name without the variant, or nil.", "mainName"})
      .Method<&AssetBundleGroup::GetAllBundleLoaders>("GetAllBundleLoaders")
      .Method<&AssetBundleGroup::ContainsBundleLoader>("ContainsBundleLoader")
      .Method<&AssetBundleGroup::GetUnloadedLoaders>("GetUnloadedLoaders")
      .Method<&AssetBundleGroup::GetUncachedLoaders>("GetUncachedLoaders")
      .Method<&AssetBundleGroup::GetUncachedLocalLoaders>("GetUncachedLocalLoaders")
      .Method<&AssetBundleGroup::GetUncachedRemoteLoaders>("GetUncachedRemoteLoaders")
      .Method<&AssetBundleGroup::CheckIsAllAssetBundlesCached>("CheckIsAllAssetBundlesCached")
      .Method<&AssetBundleGroup::LoadAllAssetBundles>("LoadAllAssetBundles", "Loads every bundle of the group; wait on the request.")
      .Method<&AssetBundleGroup::LoadAllAssets>("LoadAllAssets")
      .Method<&AssetBundleGroup::UnloadBundle>("UnloadBundle", {"Unloads one bundle; with `unloadAll` also its loaded assets.", "bundleName, unloadAll"})
      .Method<&AssetBundleGroup::UnloadAll>("UnloadAll")
      .Method<&AssetBundleGroup::UpgradeAssetBundles>("UpgradeAssetBundles")
      .Method<&AssetBundleGroup::UpgradeLocalAssetBundles>("UpgradeLocalAssetBundles")
      .Method<&AssetBundleGroup::UpgradeRemoteAssetBundles>("UpgradeRemoteAssetBundles")
      .RawMethod<std::tuple<bool, std::string>(std::string)>(
          "Contains", &ContainsThunk, {"Whether an asset of the group's bundles has this path, and which bundle holds it.", "filepath"});
  // Added by hand because the getter is a free function and not a member. The null entry is the
  // setter's place, so the property can be read but not assigned.
  lua::InfoOf<AssetBundleGroup>().properties.push_back(
      {"manifest", &lua::detail::FreeThunk<&ManifestOf, 1>, nullptr, &lua::detail::ResultTypeName<std::optional<Wrapper>>});

  exports.Class<Request>("AssetBundleGroup.Request", "The waitable result of a bundle operation.")
      .Field<&Request::value>("value", "What the operation gives, once done.")
      .Field<&Request::progress>("progress", "How far it is, 0 to 1.")
      .Field<&Request::userValue>("userValue")
      .Field<&Request::isDone>("isDone", "Whether the operation has ended.")
      .Field<&Request::success>("success", "Whether it ended well.")
      .Property<&Request::keepWaiting>("keepWaiting");
  // The reverse of `manifest`: the getter is null and only the setter is given, so Lua can assign
  // onDone but not read the handlers back.
  lua::InfoOf<Request>().properties.push_back({"onDone", nullptr, &OnDoneThunk, &lua::detail::ResultTypeName<std::function<void()>>});

  // Instances reach Lua as the copies made by ManifestOf, so one kept in a Lua variable goes on
  // describing the manifest it was copied from after the group has read another.
  exports.Class<Wrapper>("AssetBundleGroup.AssetBundleManifestWrapper")
      .Method<&Wrapper::GetAllAssetBundles>("GetAllAssetBundles")
      .Method<&Wrapper::FindBundleNameWithVariant>("FindBundleNameWithVariant")
      .Property<&Wrapper::manifest>("manifest")
      .Static<&Wrapper::MainName>("MainName");
}
