// PrefabLoader: object templates out of the "Bundles" group, by bundle and asset path, with the
// fixed mapping from asset-group names to the bundles that hold them (resolveBundleName). What
// it hands out is the template's own tree (ObjectTemplate::root: outside every scene, inactive,
// owned by the bundle); instantiating it is up to the caller. A missing bundle loader or asset
// gives nothing; a bundle that is not loaded fails as the bundle loader does; a missing
// "Bundles" group fails in its lookup. Static only; main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/transform.h"

class PrefabLoader : public engine::MonoBehaviour {
 public:
  using Finished = std::function<void(engine::Transform*)>;
  using Failed = std::function<void()>;

  // Fails with a HostError for a name that starts with "prefab_character" but is shorter than
  // 18 characters (its bundle would be undefined).
  static std::string resolveBundleName(const std::string& preBundleName);

  static engine::Transform* GetFromBundle(const std::string& bundleName, const std::string& fileName);
  // As GetFromBundle; forceBundle changes nothing.
  static engine::Transform* Get(const std::string& bundleName, const std::string& fileName, bool forceBundle);
  // Loads asynchronously; finishedCallback gets the template's transform, or nothing (at once
  // when there is no such bundle loader).
  static void LoadFromBundle(const std::string& bundleName, const std::string& fileName, Finished finishedCallback);
  // LoadFromBundle with nothing turned into a call of failedCallback.
  static void Load(const std::string& bundleName, const std::string& fileName, Finished finishedCallback,
                   Failed failedCallback);
  // Unloads the bundle of exactly `bundleName` with every object loaded from it and loads it
  // again, calling finishedCallback when that is done (whatever the outcome), or at once when
  // there is no such loader.
  static void ReloadBundle(const std::string& bundleName, Failed finishedCallback);
};
