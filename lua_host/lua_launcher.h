// LuaLauncher: the component in the game scene that gets the plugins running. When it first
// runs it launches (the first time in the process) or relaunches (every later entry into the
// scene: same Lua state and reference map; the plugin group reloaded, the path cache rebuilt,
// the environment rerun, and each listed plugin unloaded and launched again). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"

class LuaLauncher : public engine::MonoBehaviour {
 public:
  // Set once the first launch has finished; outlives the scene.
  static inline bool isLaunched = false;
  // Whether the client runs on downloaded bundles: VersionUpdater.bundleMode, read at each
  // launch; sets LuaManager.mode on the first launch.
  bool useBundles = true;
  // The plugins to launch, in launch order.
  std::vector<std::string> pluginNames;

  virtual engine::Routine LaunchRoutine();
  virtual engine::Routine RelaunchRoutine();

  void Start() override;

 private:
  engine::Routine Prepare();
  // Runs the environment, then each listed plugin (unloaded first on a relaunch). The scripts may
  // destroy the launcher: the list is taken first, and it stops, as its routine would, once the
  // launcher is gone (false then).
  bool LaunchListed(bool relaunch);
};
