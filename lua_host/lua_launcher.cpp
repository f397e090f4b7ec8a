/*
 * Brings up the Lua state and the plugin bundles, then runs the environment and the listed plugins
 * in order. Start chooses launch or relaunch by the process-wide flag, and both await Prepare
 * before LaunchListed.
 */
#include "lua_host/lua_launcher.h"

#include "boot/version_updater.h"
#include "lua_host/lua_manager.h"

void LuaLauncher::Start() { StartCoroutine(isLaunched ? RelaunchRoutine() : LaunchRoutine()); }

// Steps shared by launch and relaunch: the state (once) and the plugin bundles (every time).
engine::Routine LuaLauncher::Prepare() {
  useBundles = VersionUpdater::bundleMode;
  if (!LuaManager::isInited()) {
    LuaManager::Instance()->mode = useBundles ? LuaRunMode::AssetBundle : LuaRunMode::Editor;
    co_await LuaManager::Setup();
  }
  co_await LuaManager::LoadBundles({});
}

engine::Routine LuaLauncher::LaunchRoutine() {
  co_await Prepare();
  // A launch cut short leaves the flag unset, so the next scene entry launches again instead of
  // relaunching.
  if (LaunchListed(false)) isLaunched = true;
}

engine::Routine LuaLauncher::RelaunchRoutine() {
  co_await Prepare();
  LaunchListed(true);
}

bool LuaLauncher::LaunchListed(bool relaunch) {
  engine::Ref<LuaLauncher> self(this);
  std::vector<std::string> names = pluginNames;
  LuaManager::LoadPluginEnv();
  for (const auto& name : names) {
    if (!self) return false;
    if (relaunch) LuaManager::Unload(name);
    LuaManager::LaunchPlugin(name);
  }
  return true;
}
