// LuaManager: the process's one Lua state and the plugins running in it. One instance, on a
// scene object "LuaManager" that survives scene loads; nearly every operation is static and
// reaches it through Instance(). It sets the state up through the bridge with LoadFile as the
// loader, loads the "LuaPlugins" bundle group, caches each plugin's root folder, runs the
// plugin environment "LuaEnv/plugin" and launches, unloads and relaunches plugins.
//
// Script names: "plug://<plugin>/<dotted.path>" (a script in a plugin bundle, the plugin name
// in any letter case), "file://<dotted/path>" (a file, "." read as "/", ".lua" appended), any
// other name a built-in resource ("." read as "/"); a trailing ".lua" or ".txt" is ignored.
// A script's class name (ExtractFullpath, the plugins' `use`, the components' class lookup) is
// its dotted path relative to the plugin root without extension: Assets/LuaPlugins/core/Hero.lua
// is "Hero", Assets/LuaPlugins/core/ui/Hero.lua is "ui.Hero", so that "plug://core/ui.Hero"
// loads the script that defines it.
//
// The Lua state lives as long as the process, not as long as the component: the state, the plugin
// group, the plugin root folders and the plugin table are kept at process level, and a
// LuaManager is a handle to them holding only its settings. Destroying the manager's object
// leaves the state, the scripts and their tables as they are; the next Instance() is a fresh
// handle to the same state. A second set-up while the state exists leaves it alone.
// Scripts may destroy anything, the manager included, from inside any call into Lua: nothing of
// a component is touched after such a call unless it is checked to be alive.
//
// Main thread only: every operation runs in engine callbacks and frame routines. Lua errors are
// logged (script name and traceback) by the bridge and never thrown at the caller.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "lua_host/lua_run_mode.h"
#include "luabridge/runtime.h"
#include "luabridge/value.h"

class AssetBundleGroup;

class LuaManager : public engine::MonoBehaviour {
 public:
  // The manifest name of the plugin bundle group.
  static constexpr const char* kPluginGroup = "LuaPlugins";

  LuaRunMode mode = LuaRunMode::Editor;
  std::vector<std::string> pluginSearchPathInEditor{"Assets/LuaPlugins", "Assets/Network/LuaCode"};
  bool autoBoot = false;
  std::string autoBootPlugin;

  // The live instance: the one in the scene, else a new object "LuaManager" with the component.
  static LuaManager* Instance();

  // Frame routines; each returns its handle so a caller's routine can wait on it.
  static engine::Coroutine Setup();
  engine::Coroutine InternalSetup();
  static engine::Coroutine LoadBundles(std::function<void()> onComplete);
  static engine::Coroutine AutoBoot();

  static void LoadPluginEnv();
  static bool IsPluginEnvInited();
  bool IsPluginLoaded(const std::string& pluginName) const;
  static void LaunchPlugin(const std::string& pluginName);
  // Plugins whose entry script failed to run, or whose main raised, at their latest launch, in
  // the order they failed (a headless run ends on one: that game cannot finish loading).
  static const std::vector<std::string>& failedLaunches();
  static void Unload(const std::string& pluginName);
  static void UnloadAll();
  static void Relaunch(const std::string& pluginName);
  void LaunchAllPlugin();
  // Loaded bundles of the plugin group except "refcache"; the flag changes nothing.
  std::vector<std::string> GetPluginList(bool containsIgnored) const;

  // Runs the chunk `fileName` and, only when it loaded and ran without error, the global function
  // `main` it defined; gives main's result. The global `main` is what it was before the call
  // afterwards, so no later chunk runs a main that is not its own.
  std::optional<lua::Value> DoFile(const std::string& fileName);

  static bool ExistFile(const std::string& pluginName, const std::string& fileName);
  static std::optional<std::string> SearchPluginPath(const std::string& pluginName);
  static std::optional<std::string> GetPluginPath(const std::string& pluginName);
  void GeneratePluginPathCache();

  // The plugin's field `name` when it is a table or a function, else nil.
  static lua::Value FindLuaVar(const std::string& pluginName, const std::string& name);
  static void UseFile(const std::string& pluginName, const std::string& path);
  static void UseFile(const std::string& fullPath);
  // Splits a script's asset path into the plugin holding it and the script's class name (see
  // the header comment); pluginName is empty when no enclosing folder is a registered root.
  static void ExtractFullpath(const std::string& fullPath, std::string& pluginName, std::string& filename);
  static void GCCollect();

  // Called once the process's state is set up, before any script of a plugin runs in it (a
  // debugger attaches there). Empty: none. Main thread.
  static void SetOnStateReady(std::function<void(lua_State*)> onReady);

  static AssetBundleGroup* bundleManager();
  static lua_State* L();
  static bool isInited();
  static LuaRunMode actualRunMode() { return LuaRunMode::AssetBundle; }

  void Awake() override;
  void Start() override;

  // Closes the process's Lua state and forgets the plugins, as the end of the process would.
  // For the end of a test: with LuaJIT, whose allocator hides the state's memory from the leak
  // checker, a state left open reads as leaked. Not reachable from Lua; never call it from a call
  // into Lua.
  static void EndOfProcess();

 private:
  // The manager's state, held once for the process: it outlives every LuaManager component.
  struct Process {
    engine::Ref<AssetBundleGroup> _pluginBundleManager;
    std::map<std::string, std::string> _pluginNameToPath;
    std::unique_ptr<lua::Runtime> _svr;
    bool _isInited = false;
    lua::Value _pluginsTable;
    std::vector<std::string> _failedLaunches;
    std::function<void(lua_State*)> _onStateReady;
  };
  static Process& Shared();

  // The loader given to the bridge: script name -> bytes, or nothing.
  static std::optional<std::string> LoadFile(const std::string& fileName);
  static std::optional<std::string> LoadFileFromPlugin(const std::string& pluginName, const std::string& fileName);
  // `failed` (when given) says whether the chunk or its main raised, rather than defined no main.
  static std::optional<lua::Value> RunChunk(const std::string& fileName, bool* failed = nullptr);
  static void InternalSetupPluginEnv();
  static lua::Value PluginsTable();
  static LuaManager* Existing();

  engine::Routine SetupRoutine();
  engine::Routine LoadBundlesRoutine(std::function<void()> onComplete);
  engine::Routine BootAllRoutine();

  static inline engine::Ref<LuaManager> _instance;
};
