// MonoBehaviourDelegate: the process-wide dispatcher of per-frame, back-key and pause events to
// actions registered from Lua, on a scene object "MonoBehaviourDelegate" that survives scene
// loads (DontDestroyObject::DestroyAll removes it; the next INSTANCE is a fresh one). Each
// frame it calls the update actions in the order their keys were first registered, then, when
// the back key (Escape) went down, calls the back action unless a tutorial-layer collider lies
// under the bottom-left screen corner. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "ui/dont_destroy_object.h"

class MonoBehaviourDelegate : public DontDestroyObject {
 public:
  using Action = std::function<void()>;
  using PauseAction = std::function<void(bool)>;
  static constexpr int kTutorialLayer = 8;

  // Key -> action, in first-registration order (lookups are linear: a handful of keys).
  std::vector<std::pair<std::string, Action>> updateActionDict;
  Action backClickAction;
  std::string backClickActionKey;
  std::vector<std::pair<std::string, PauseAction>> onApplicationPauseActionDict;

  static MonoBehaviourDelegate* INSTANCE();
  // An empty action keeps the key but disables it.
  static void SetUpdate(const std::string& key, Action updateAction);
  static void SetBackClickAction(const std::string& key, Action backClickAction);
  // Clears the back action only when `key` is the one it was set with.
  static void RemoveBackClickAction(const std::string& key);
  static void SetOnApplicationPause(const std::string& key, PauseAction onApplicationPauseAction);
  // Whether a ray from the main camera through screen point (0, 0) first hits a collider on
  // the tutorial layer.
  static bool isLayerTutorial();

  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  static inline engine::Ref<MonoBehaviourDelegate> _instance;
};
