/*
 * Starts one asynchronous asset request per StartLoad call and routes its result to one of two
 * callbacks. Load creates the component and stores its name and actions before StartLoad, which
 * reads them.
 */
#include "resources/local_data_loader.h"

#include "bundles/asset_bundle_group.h"
#include "engine/assets.h"
#include "engine/game_object.h"

LocalDataLoader* LocalDataLoader::Load(const std::string& name, Action loadEnd, Action loadFailed) {
  engine::GameObject* go = engine::GameObject::Create(name + "Loader");
  auto* loader = go->AddComponent<LocalDataLoader>();
  loader->name = name;
  loader->loadEnd = std::move(loadEnd);
  loader->loadFailed = std::move(loadFailed);
  loader->StartLoad();
  return loader;
}

void LocalDataLoader::Fail() {
  Action failed = loadFailed;  // the action may replace or destroy this loader
  if (failed) failed("No Exist File : " + name);
}

void LocalDataLoader::StartLoad() {
  auto bundle = AssetBundleGroup::GetManager("Bundles")->GetBundleLoader("data_csv");
  if (!bundle) {
    Fail();
    return;
  }
  // A weak reference rather than `this` is captured, because the loader can be destroyed before
  // the asset arrives.
  engine::Ref<LocalDataLoader> self(this);
  bundle->LoadAssetAsync(name, "TextAsset", [self](const std::shared_ptr<engine::Asset>& asset) {
    LocalDataLoader* loader = self.get();
    if (!loader) return;
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(asset);
    if (!text) {
      loader->Fail();
      return;
    }
    // The action is copied because it may destroy the loader that holds it; the reference is then
    // asked again before the object is destroyed.
    Action end = loader->loadEnd;
    if (end) end(text->text());
    if (LocalDataLoader* still = self.get()) engine::Destroy(still->gameObject());
  });
}
