/*
 * Sets up the process's Lua state, resolves script names to bytes and runs the plugins from their
 * bundles. The work passes through one process-wide record: set-up fills in the state, bundle
 * loading fills in the plugin group and the map from plugin name to root folder, and the
 * environment script supplies the table of running plugins. Launching needs them in that order,
 * which the auto-boot routine follows. Chunks run through RunChunk, whose script names come back
 * from the bridge to LoadFile. Missing scripts and plugins mostly end in an empty result, often
 * with a log entry, rather than an exception.
 */
#include "lua_host/lua_manager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bundles/asset_bundle_group.h"
#include "engine/assets.h"
#include "engine/debug.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "lua_host/export_list.h"
#include "luabridge/stack.h"

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
  // The size test comes first: for a shorter string the subtraction would wrap round and substr
  // would throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string Lower(std::string s) {
  // Taken as unsigned char because tolower is undefined for negative values, which a plain char
  // above 127 may be.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string DotsToSlashes(std::string s) {
  std::replace(s.begin(), s.end(), '.', '/');
  return s;
}

// Scripts sit in the bundles as text assets: root "Assets/LuaPlugins/core" and file "ui/Hero" give
// "Assets/LuaPlugins/core/ui/Hero.lua.txt". The file name must already use slashes.
std::string ScriptAssetPath(const std::string& root, const std::string& fileName) {
  return root + "/" + fileName + ".lua.txt";
}

}  // namespace

// ---- instance and set-up ----

LuaManager::Process& LuaManager::Shared() {
  static Process* process = new Process;  // left alive at exit: the state lives as long as the process
  return *process;
}

// Finds a manager without making one. A hit in the scene search is remembered, so later calls skip
// the search while that manager lives.
LuaManager* LuaManager::Existing() {
  if (LuaManager* m = _instance.get()) return m;
  if (LuaManager* found = engine::GameObject::FindObjectOfType<LuaManager>(true)) {
    _instance = found;
    return found;
  }
  return nullptr;
}

LuaManager* LuaManager::Instance() {
  if (LuaManager* m = Existing()) return m;
  auto* go = engine::GameObject::Create("LuaManager");
  auto* m = go->AddComponent<LuaManager>();
  _instance = m;
  return m;
}

void LuaManager::Awake() {
  // A manager that wakes while another is registered does not take its place.
  if (!_instance) _instance = this;
  // Marked at once rather than in Start: a scene load in the frame it was made must not end it.
  if (gameObject()->transform()->parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
}

void LuaManager::Start() {
  if (autoBoot) AutoBoot();
}

engine::Coroutine LuaManager::Setup() { return Instance()->InternalSetup(); }

engine::Coroutine LuaManager::InternalSetup() { return StartCoroutine(SetupRoutine()); }

// Ends only when the state reports that it is ready, so a second caller arriving during a set-up
// waits for the same state instead of making another.
engine::Routine LuaManager::SetupRoutine() {
  Process& p = Shared();
  if (p._svr) {
    // One state per process: a script that sets up again must not close the state it runs in.
    engine::Debug::LogWarning(
        "LuaManager.Setup: the Lua state is already set up; it is kept (test LuaManager.isInited first)");
  } else {
    // The loader is in place before the runtime exists, so that a script requested during Init is
    // already looked up by LoadFile.
    lua::Runtime::SetLoader(&LuaManager::LoadFile);
    p._svr = std::make_unique<lua::Runtime>();
    lua::SetupOptions options;
    options.onProgress = [](float) {};
    options.onComplete = [] {
      // The flag is set before the hook runs, so code called from the hook already sees isInited()
      // as true.
      Shared()._isInited = true;
      if (Shared()._onStateReady && Shared()._svr) Shared()._onStateReady(Shared()._svr->L());
    };
    options.nativeOpeners = true;
    options.exports = luahost::HostExportFunctions();
    try {
      p._svr->Init(std::move(options));
    } catch (...) {
      p._svr.reset();  // nothing has run in it yet; a later set-up starts afresh
      throw;
    }
  }
  while (!Shared()._isInited) co_await engine::NextFrame{};
}

// Replaces an earlier hook. It must be set before set-up completes: a state that is already up
// does not call it.
void LuaManager::SetOnStateReady(std::function<void(lua_State*)> onReady) { Shared()._onStateReady = std::move(onReady); }

engine::Coroutine LuaManager::LoadBundles(std::function<void()> onComplete) {
  LuaManager* m = Instance();
  return m->StartCoroutine(m->LoadBundlesRoutine(std::move(onComplete)));
}

// Loads the manifest, then the bundles, and only then builds the path cache, which looks inside
// loaded bundles. onComplete runs last, so it can already launch plugins by name.
engine::Routine LuaManager::LoadBundlesRoutine(std::function<void()> onComplete) {
  AssetBundleGroup* group = AssetBundleGroup::GetOrCreateManager(kPluginGroup);
  Shared()._pluginBundleManager = group;
  auto manifest = group->LoadManifest(std::nullopt, -1);
  co_await manifest;
  // Fetched again through the reference, because the group may have been destroyed while the
  // routine waited on the manifest.
  if (AssetBundleGroup* g = Shared()._pluginBundleManager.get()) {
    auto all = g->LoadAllAssetBundles();
    co_await all;
  }
  GeneratePluginPathCache();
  if (onComplete) onComplete();
}

engine::Coroutine LuaManager::AutoBoot() {
  LuaManager* m = Instance();
  return m->StartCoroutine(m->BootAllRoutine());
}

engine::Routine LuaManager::BootAllRoutine() {
  co_await Setup();
  co_await LoadBundles({});
  std::string plugin = autoBootPlugin;  // the environment script may destroy this component
  LoadPluginEnv();
  LaunchPlugin(plugin);
}

// ---- plugins ----

void LuaManager::LoadPluginEnv() { InternalSetupPluginEnv(); }

// Runs the environment script and keeps the global table "plugins" it leaves. If that global is no
// table, nil is stored and IsPluginEnvInited() stays false.
void LuaManager::InternalSetupPluginEnv() {
  RunChunk("LuaEnv/plugin.txt");
  Process& p = Shared();
  lua::Value plugins = p._svr && p._svr->L() ? p._svr->GetGlobal("plugins") : lua::Value{};
  p._pluginsTable = plugins.IsTable() ? plugins : lua::Value{};
}

bool LuaManager::IsPluginEnvInited() { return !Shared()._pluginsTable.IsNil(); }

// Looks in the table kept when the environment last ran, so the answer is false before then.
bool LuaManager::IsPluginLoaded(const std::string& pluginName) const {
  const lua::Value& plugins = Shared()._pluginsTable;
  return !plugins.IsNil() && !plugins.Get(pluginName).IsNil();
}

void LuaManager::LaunchPlugin(const std::string& pluginName) {
  // A plugin already in the table is left running and its failure record is untouched; use
  // Relaunch to run it again.
  if (Instance()->IsPluginLoaded(pluginName)) return;
  bool failed = false;
  RunChunk("plug://" + pluginName + "/main.lua", &failed);
  auto& failures = Shared()._failedLaunches;
  // The old entry goes first, so a name is listed at most once and a new failure moves it to the
  // end.
  std::erase(failures, pluginName);
  if (failed) failures.push_back(pluginName);
}

// Refers to the live list, which LaunchPlugin changes; copy it before launching plugins while
// walking through it.
const std::vector<std::string>& LuaManager::failedLaunches() { return Shared()._failedLaunches; }

lua::Value LuaManager::PluginsTable() {
  Process& p = Shared();
  if (!p._svr || !p._svr->L()) return {};
  lua::Value plugins = p._svr->GetGlobal("plugins");
  return plugins.IsTable() ? plugins : lua::Value{};
}

// Gives the plugin's "__unload" its chance to clean up, then clears its entry. Without the
// clearing, a following LaunchPlugin would take the plugin as loaded and return at once.
void LuaManager::Unload(const std::string& pluginName) {
  lua::Value plugins = PluginsTable();
  lua::Value plugin = plugins.Get(pluginName);
  if (!plugin.IsTable()) return;
  lua::Value unload = plugin.Get("__unload");
  if (unload.IsFunction()) unload.CallNamed("Lua error in __unload of the plugin '" + pluginName + "'");
  plugins.Set(pluginName, lua::Value{});
}

void LuaManager::UnloadAll() {
  lua::Value plugins = PluginsTable();
  // Names are collected before unloading starts, because "__unload" scripts may change the table,
  // and Lua does not allow new fields to be added during a traversal.
  std::vector<std::string> names;
  plugins.ForEach([&](const lua::Value& key, const lua::Value&) {
    if (key.type() == lua::Type::String) names.push_back(key.As<std::string>());
  });
  for (const auto& name : names) Unload(name);
}

void LuaManager::Relaunch(const std::string& pluginName) {
  Unload(pluginName);
  LaunchPlugin(pluginName);
}

void LuaManager::LaunchAllPlugin() {
  // Walks a list of its own and calls a static method, so a script that destroys this manager does
  // not disturb the loop.
  for (const auto& name : GetPluginList(false)) LaunchPlugin(name);
}

std::vector<std::string> LuaManager::GetPluginList(bool /*containsIgnored*/) const {
  std::vector<std::string> names;
  AssetBundleGroup* group = Shared()._pluginBundleManager.get();
  if (!group) return names;
  // Bundle files carry no extension in our tooling, so the names are taken as they are.
  for (auto& name : group->loadedBundleNames())
    if (name != "refcache") names.push_back(std::move(name));
  return names;
}

// ---- running chunks ----

std::optional<lua::Value> LuaManager::DoFile(const std::string& fileName) { return RunChunk(fileName); }

std::optional<lua::Value> LuaManager::RunChunk(const std::string& fileName, bool* failed) {
  // Assumed failed from the start, so the early returns for a missing state or a chunk that did
  // not run need not set it.
  if (failed) *failed = true;
  lua::Runtime* svr = Shared()._svr.get();
  if (!svr || !svr->L()) {
    engine::Debug::LogError("cannot run the Lua chunk '" + fileName +
                            "': the Lua state is not set up (wait for LuaManager.Setup first)");
    return std::nullopt;
  }
  // The chunk's own main, and only that: a main left by an earlier chunk (one that raised after
  // defining it, or one running this chunk from inside) is put aside and back.
  lua::Value outer = svr->GetGlobal("main");
  svr->SetGlobal("main", lua::Value{});
  bool ran = svr->DoFile(fileName).has_value();
  lua::Value main = svr->GetGlobal("main");
  // Put back before main is called, so chunks started from inside main find the outer global and
  // not this one.
  svr->SetGlobal("main", outer);
  if (!ran) return std::nullopt;
  if (!main.IsFunction()) {
    // A chunk without a main also gives nullopt, so this flag is what tells it from a failure.
    if (failed) *failed = false;
    return std::nullopt;
  }
  std::optional<lua::Value> result = main.CallNamed("Lua error in main of '" + fileName + "'");
  if (failed) *failed = !result.has_value();
  return result;
}

std::optional<std::string> LuaManager::LoadFile(const std::string& name) {
  std::string fileName = name;
  // Cut before dots become slashes, or "main.lua" would turn into "main/lua". Both endings are
  // four characters long, and only one is removed.
  if (EndsWith(fileName, ".lua") || EndsWith(fileName, ".txt")) fileName.resize(fileName.size() - 4);
  if (StartsWith(fileName, "file://")) {
    std::string path = DotsToSlashes(fileName.substr(7)) + ".lua";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  if (StartsWith(fileName, "plug://")) {
    std::string rest = fileName.substr(7);
    auto slash = rest.find('/');
    if (slash == std::string::npos) {
      engine::Debug::LogError("error");
      return std::nullopt;
    }
    return LoadFileFromPlugin(rest.substr(0, slash), DotsToSlashes(rest.substr(slash + 1)));
  }
  auto asset = engine::Resources::Load<engine::TextAsset>(DotsToSlashes(fileName));
  if (!asset) return std::nullopt;
  return asset->bytes();
}

// An unknown plugin and an exception are logged, while a script missing from a known bundle gives
// nullopt silently. Standard exceptions from the bundle calls stop here and do not reach the
// bridge.
std::optional<std::string> LuaManager::LoadFileFromPlugin(const std::string& pluginName, const std::string& fileName) {
  Process& p = Shared();
  std::string bundle = Lower(pluginName);
  auto root = p._pluginNameToPath.find(bundle);
  if (root == p._pluginNameToPath.end()) {
    engine::Debug::LogError("Can not find a plugin named " + pluginName);
    return std::nullopt;
  }
  try {
    AssetBundleGroup* group = p._pluginBundleManager.get();
    auto loader = group ? group->GetBundleLoader(bundle) : nullptr;
    if (!loader) throw engine::HostError("the plugin group has no bundle '" + bundle + "' any more");
    auto asset = loader->LoadAsset<engine::TextAsset>(ScriptAssetPath(root->second, fileName));
    if (!asset) return std::nullopt;
    return asset->bytes();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    return std::nullopt;
  }
}

// Takes the file name with slashes and without extension, such as "ui/Hero"; unlike LoadFile it
// converts no dots and strips no ending.
bool LuaManager::ExistFile(const std::string& pluginName, const std::string& fileName) {
  Process& p = Shared();
  std::string bundle = Lower(pluginName);
  auto root = p._pluginNameToPath.find(bundle);
  if (root == p._pluginNameToPath.end()) {
    engine::Debug::LogError("search failed :" + pluginName + ":" + fileName);
    return false;
  }
  try {
    AssetBundleGroup* group = p._pluginBundleManager.get();
    auto loader = group ? group->GetBundleLoader(bundle) : nullptr;
    return loader && loader->Contains(ScriptAssetPath(root->second, fileName));
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    return false;
  }
}

std::optional<std::string> LuaManager::SearchPluginPath(const std::string& pluginName) {
  const auto& roots = Shared()._pluginNameToPath;
  auto root = roots.find(Lower(pluginName));
  if (root == roots.end()) return std::nullopt;
  return root->second;
}

// Looks for the folder on disk, not in the path cache, so it needs no loaded bundles. The error
// code keeps an unreadable path from throwing; the search moves on to the next root.
std::optional<std::string> LuaManager::GetPluginPath(const std::string& pluginName) {
  for (const auto& root : Instance()->pluginSearchPathInEditor) {
    std::string path = root + "/" + pluginName;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return path;
  }
  return std::nullopt;
}

// Starts from an empty map, so plugins no longer loaded drop out. A bundle counts as a plugin only
// if it holds main.lua.txt under a search root, and the first matching root wins. Keys are bundle
// names as they stand, while lookups lower the name asked for, so bundle names need to be lower
// case.
void LuaManager::GeneratePluginPathCache() {
  Process& p = Shared();
  p._pluginNameToPath.clear();
  AssetBundleGroup* group = p._pluginBundleManager.get();
  if (!group) return;
  for (const auto& name : group->loadedBundleNames()) {
    auto loader = group->GetBundleLoader(name);
    for (const auto& root : pluginSearchPathInEditor) {
      if (loader->Contains(root + "/" + name + "/main.lua.txt")) {
        p._pluginNameToPath[name] = root + "/" + name;
        break;
      }
    }
  }
}

// ---- plugin tables ----

lua::Value LuaManager::FindLuaVar(const std::string& pluginName, const std::string& name) {
  lua::Value plugin = PluginsTable().Get(pluginName);
  if (!plugin.IsTable()) {
    engine::Debug::LogError("Can not find plugin named : " + pluginName);
    return {};
  }
  lua::Value var = plugin.Get(name);
  return var.IsTable() || var.IsFunction() ? var : lua::Value{};
}

void LuaManager::UseFile(const std::string& pluginName, const std::string& path) {
  lua::Value use = FindLuaVar(pluginName, "use");
  // FindLuaVar also lets tables through, hence the test for a function.
  if (use.IsFunction()) use.CallNamed("Lua error in use('" + path + "') of the plugin '" + pluginName + "'", path);
}

void LuaManager::UseFile(const std::string& fullPath) {
  std::string pluginName, filename;
  ExtractFullpath(fullPath, pluginName, filename);
  UseFile(pluginName, filename);
}

// Climbs from the script's folder towards the top until a folder is a plugin root, so the
// innermost root wins. For "Assets/LuaPlugins/core/ui/Hero.lua.txt" the name starts as "Hero",
// folder "ui" is no root and makes it "ui.Hero", then "core" matches. With no match, filename is
// the bare "Hero".
void LuaManager::ExtractFullpath(const std::string& fullPath, std::string& pluginName, std::string& filename) {
  const auto& roots = Shared()._pluginNameToPath;
  pluginName.clear();
  auto slash = fullPath.rfind('/');
  std::string name = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
  // Cut at the first dot, so a double ending such as ".lua.txt" goes as a whole.
  if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  filename = name;
  std::string dir = slash == std::string::npos ? std::string() : fullPath.substr(0, slash);
  std::string relative = name;
  while (!dir.empty()) {
    auto cut = dir.rfind('/');
    std::string folder = cut == std::string::npos ? dir : dir.substr(cut + 1);
    // The whole path must match too, so a folder that merely shares a plugin's name is not taken
    // for its root.
    if (auto root = roots.find(folder); root != roots.end() && root->second == dir) {
      pluginName = folder;
      filename = relative;
      return;
    }
    relative = folder + "." + relative;
    dir = cut == std::string::npos ? std::string() : dir.substr(0, cut);
  }
}

void LuaManager::EndOfProcess() {
  // Also drops the ready flag, the failure list and the state-ready hook, so a hook has to be set
  // again before the next set-up.
  Shared() = Process{};
  lua::Runtime::SetLoader(nullptr);
}

void LuaManager::GCCollect() {
  if (lua::Runtime* svr = Shared()._svr.get()) svr->CollectGarbage();
}

AssetBundleGroup* LuaManager::bundleManager() { return Shared()._pluginBundleManager.get(); }

lua_State* LuaManager::L() {
  lua::Runtime* svr = Shared()._svr.get();
  return svr ? svr->L() : nullptr;
}

bool LuaManager::isInited() { return Shared()._isInited; }
