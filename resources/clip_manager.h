// ClipManager: the process-wide map from clip name to audio clip (`dict`), filled from the
// built-in resources folder "Sounds" (LoadAll) and from sound bundles of the "Bundles" group
// (LoadFromBundle). Each load runs on a component of its own, on a scene object named
// "ClipLoader" that holds the load's two actions. Entries are added or replaced, never removed;
// a clip destroyed with its bundle reads as missing. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/routine.h"

class ClipManager : public engine::MonoBehaviour {
 public:
  using Action = std::function<void()>;

  static inline std::map<std::string, std::shared_ptr<engine::AudioClip>> dict;

  Action loadEnd;
  Action loadFailed;

  // The clip stored under `name`, or none.
  static std::shared_ptr<engine::AudioClip> Get(const std::string& name);
  // Stores every clip of "Sounds" and calls loadEnd before it returns; its "ClipLoader" object
  // is destroyed a frame later. loadFailed is never called.
  static void LoadAll(Action loadEnd, Action loadFailed);
  // Loads every clip of the "Bundles" group's bundle `bundleName` asynchronously, stores them
  // and calls loadEnd. A bundle the group does not have, or has not loaded (or no "Bundles"
  // group at all), calls loadFailed. The "ClipLoader" object stays.
  static void LoadFromBundle(const std::string& bundleName, Action loadEnd, Action loadFailed);
  // Starts this loader's load of "Sounds" (LoadRoutine) with its two actions, as LoadAll does.
  void StartLoad();

 private:
  static ClipManager* CreateLoader(Action loadEnd, Action loadFailed);
  // Calls an action of this loader; the action may destroy the loader.
  static void Call(const Action& action);
  engine::Routine LoadRoutine();
  engine::Routine LoadFromBunleRoutine(std::string bundleName);
};
