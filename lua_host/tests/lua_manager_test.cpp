// The Lua manager and launcher against plugin bundles packed by the content pipeline and loaded
// through a real "LuaPlugins" group: name resolution, the path cache, launch and relaunch,
// unloading, and scripts that fail.
#include <filesystem>
#include <fstream>

#include "boot/version_updater.h"
#include "bundles/asset_bundle_group.h"
#include "engine/game_object.h"
#include "lua_host/lua_launcher.h"
#include "lua_host/lua_manager.h"
#include "lua_host/lua_plugin_util.h"
#include "lua_host/tests/lua_host_fixture.h"

namespace {

using luahost::testing::LuaHostTest;
using ::testing::ElementsAre;

// Adds no members; the shared fixture supplies the bundles, the world and the Lua helpers. Each
// test calls PackPlugins itself, so it can choose its own overrides before the state is set up.
class LuaManagerTest : public LuaHostTest {};

TEST_F(LuaManagerTest, ScriptNamesResolveToPluginAssetsBuiltInResourcesAndFiles) {
  PackPlugins();
  SetUpState();
  std::filesystem::create_directories(tempDir() + "/data/x");
  std::ofstream(tempDir() + "/data/x/y.lua") << "return 'file data/x/y'";
  struct Row {
    std::string name;
    std::string expected;
  };
  const Row rows[] = {
      {"plug://core/ui.hero_panel", "core/ui/hero_panel"},
      {"plug://Core/x", "core/x"},
      {"plug://core/x.lua", "core/x"},
      {"a.b.c", "builtin a/b/c"},
      {"a.b.c.txt", "builtin a/b/c"},
      {"file://" + tempDir() + "/data/x.y", "file data/x/y"},
  };
  for (const auto& row : rows) EXPECT_EQ(Eval<std::string>("require('" + row.name + "')"), row.expected) << row.name;

  // The entry script's name, and the environment as a built-in resource, run through DoFile.
  EXPECT_EQ(LuaManager::Instance()->DoFile("LuaEnv/plugin.txt"), std::nullopt);
  // DoFile gave nullopt although the script ran: these globals exist only because of it. An absent
  // result alone therefore does not tell a failure from a script that returns nothing.
  EXPECT_TRUE(Eval<bool>("type(plugins) == 'table' and type(plugin.define) == 'function'"));
  auto started = LuaManager::Instance()->DoFile("plug://core/main.lua");
  // Stops the test here if main.lua gave no value, since the next line dereferences the optional.
  ASSERT_TRUE(started);
  EXPECT_EQ(started->As<std::string>(), "core started");
}

// A name can fail at the plugin or at the script below it. An unknown plugin gets an error line
// from the loader itself, while a missing script in a known plugin, or a missing resource, shows
// only as the error that require raises.
TEST_F(LuaManagerTest, NamesThatResolveToNothingAreLoggedAndRaiseInRequire) {
  PackPlugins();
  SetUpState();
  struct Row {
    const char* name;
    const char* logged;  // error line the loader writes, or "" when only require reports
  };
  const Row rows[] = {
      {"plug://nosuch/x", "Can not find a plugin named nosuch"},
      {"plug://core", "error"},
      {"plug://stray/main", "Can not find a plugin named stray"},
      {"plug://core/no.such.script", ""},
      {"no.such.resource", ""},
  };
  for (const auto& row : rows) {
    // Clearing per row makes the count of exactly one below belong to this name alone.
    log().Clear();
    // pcall returns false plus the message, and the conversion takes the first value, so false
    // means that require raised.
    EXPECT_FALSE(Eval<bool>(std::string("pcall(require, '") + row.name + "')")) << row.name;
    if (*row.logged) {
      EXPECT_EQ(ErrorsContaining(row.logged), 1) << row.name;
    }
  }
  EXPECT_FALSE(LuaManager::ExistFile("nosuch", "main"));
  EXPECT_TRUE(log().Contains("search failed :nosuch:main"));
  // None of the failed lookups may leave a value behind on the shared Lua stack.
  EXPECT_EQ(lua_gettop(L()), 0);
}

// A plugin's root is the folder in which its entry script was found, so core and ui resolve to
// different roots. A bundle such as stray can be listed by GetPluginList and still have no search
// path.
TEST_F(LuaManagerTest, ThePathCacheGivesEachPluginTheFirstRootHoldingItsEntryScript) {
  PackPlugins();
  SetUpState();
  EXPECT_EQ(LuaManager::SearchPluginPath("core"), "Assets/LuaPlugins/core");
  EXPECT_EQ(LuaManager::SearchPluginPath("ui"), "Assets/Network/LuaCode/ui");
  EXPECT_EQ(LuaManager::SearchPluginPath("stray"), std::nullopt);
  EXPECT_EQ(LuaManager::SearchPluginPath("refcache"), std::nullopt);
  EXPECT_THAT(LuaManager::Instance()->GetPluginList(true), ElementsAre("core", "stray", "ui"));

  EXPECT_TRUE(LuaPluginUtil::ExistFile("plug://core/ui.hero_panel.lua"));
  EXPECT_TRUE(LuaPluginUtil::ExistFile("Core", "Hero.txt"));
  EXPECT_FALSE(LuaPluginUtil::ExistFile("plug://core/nothing"));
  EXPECT_FALSE(LuaPluginUtil::ExistFile("core/Hero"));  // no scheme: no plugin
}

// Goes the other way from a require: an asset path is split back into plugin and dotted name.
// 'Assets/Network/LuaCode/ui/a/b/Panel.lua.txt' loses the root of ui and both suffixes, leaving
// 'a.b.Panel'. The match is against each plugin's cached root, not against any folder that bears a
// plugin's name.
TEST_F(LuaManagerTest, ExtractFullpathNamesTheScriptByItsDottedPathBelowThePluginRoot) {
  PackPlugins();
  SetUpState();
  struct Row {
    const char* path;
    const char* plugin;
    const char* name;
  };
  const Row rows[] = {
      {"Assets/LuaPlugins/core/Hero.lua", "core", "Hero"},
      {"Assets/LuaPlugins/core/ui/Hero.lua", "core", "ui.Hero"},  // "ui" is a plugin, but rooted elsewhere
      {"Assets/Network/LuaCode/ui/a/b/Panel.lua.txt", "ui", "a.b.Panel"},
      {"Assets/Elsewhere/stray/main.lua", "", "main"},
  };
  for (const auto& row : rows) {
    // No row expects 'x', so a call that leaves the out parameter untouched fails the check.
    std::string plugin = "x", name;
    LuaManager::ExtractFullpath(row.path, plugin, name);
    EXPECT_EQ(plugin, row.plugin) << row.path;
    if (*row.plugin) {
      EXPECT_EQ(name, row.name) << row.path;
    }
  }
  // The same split from Lua, and the URL split of the plugin util.
  EXPECT_EQ(Eval<std::string>("table.concat({LuaManager.ExtractFullpath('Assets/LuaPlugins/core/ui/Hero.lua')}, '|')"),
            "core|ui.Hero");
  // ExtractUrl returns two values, plugin and script; joining them with '|' checks both at once.
  // It leaves the dots in the script name alone.
  EXPECT_EQ(Eval<std::string>("table.concat({LuaPluginUtil.ExtractUrl('plug://core/ui.hero')}, '|')"), "core|ui.hero");
  EXPECT_EQ(Eval<std::string>("table.concat({LuaPluginUtil.ExtractUrl('a.b')}, '|')"), "|a.b");
}

// Enters the game scene twice. The second entry must unload and launch core again inside the
// existing Lua state, with the same single manager, rather than build a new state.
TEST_F(LuaManagerTest, TheLauncherLaunchesOnceAndRelaunchesInTheSameState) {
  PackPlugins();
  VersionUpdater::bundleMode = true;  // the launcher takes the boot's mode
  EnterGameScene({"core", "ui"});
  // Kept so that the second entry can be shown to use the very same state.
  lua_State* first = L();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(LuaManager::Instance()->IsPluginLoaded("core"));
  EXPECT_TRUE(LuaManager::Instance()->IsPluginLoaded("ui"));
  EXPECT_EQ(Eval<int>("launches"), 1);
  EXPECT_EQ(Eval<int>("mainRuns"), 1);
  EXPECT_EQ(LuaManager::Instance()->mode, LuaRunMode::AssetBundle);
  // A global set by hand is lost if the state is rebuilt, so it backs up the pointer comparison,
  // which a reused address could satisfy.
  Run("survivor = 'kept'");

  EnterGameScene({"core", "ui"});
  EXPECT_EQ(L(), first);
  EXPECT_EQ(Eval<std::string>("survivor"), "kept");
  EXPECT_EQ(Eval<int>("unloads"), 1);
  EXPECT_EQ(Eval<int>("launches"), 2);
  // The environment rerun does not call the plugin's main again: only the relaunch does.
  EXPECT_EQ(Eval<int>("mainRuns"), 2);
  EXPECT_TRUE(LuaManager::Instance()->IsPluginLoaded("core"));
  // The second scene must not bring a second manager along.
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<LuaManager>().size(), 1u);
}

TEST_F(LuaManagerTest, AManagerSetToAutoBootLaunchesItsPluginByItself) {
  PackPlugins();
  auto* go = engine::GameObject::Create("LuaManager");
  // The object stays inactive while the component is added and configured, so that the boot
  // started by activation finds both autoBoot fields already set.
  go->SetActive(false);
  auto* manager = go->AddComponent<LuaManager>();
  manager->autoBoot = true;
  manager->autoBootPlugin = "core";
  go->SetActive(true);
  // Being inited is not enough: the launch runs in a routine, so the wait also needs the world to
  // have no routines left.
  ASSERT_TRUE(WaitFor([] { return LuaManager::isInited() && engine::World::Get().routineCount() == 0; }));
  EXPECT_EQ(LuaManager::Instance(), manager);
  EXPECT_TRUE(manager->IsPluginLoaded("core"));
  // ui is packed as well, but automatic boot launches just the plugin it was given.
  EXPECT_FALSE(manager->IsPluginLoaded("ui"));
  EXPECT_EQ(Eval<int>("mainRuns"), 1);
}

// Follows the counters that core keeps in Lua: a launch of a loaded plugin changes nothing,
// Relaunch adds one unload and one launch, and UnloadAll adds one more unload.
TEST_F(LuaManagerTest, LaunchingALoadedPluginRunsNothingAndUnloadNeedsNoUnloadFunction) {
  PackPlugins();
  EnterGameScene({"core", "ui"});
  LuaManager::LaunchPlugin("core");
  EXPECT_EQ(Eval<int>("launches"), 1);

  LuaManager::Unload("ui");  // the ui plugin has no __unload
  // Unloading a name that was never loaded is tolerated and does not stop the calls that follow.
  LuaManager::Unload("nosuch");
  EXPECT_FALSE(LuaManager::Instance()->IsPluginLoaded("ui"));
  EXPECT_TRUE(Eval<bool>("plugins.ui == nil"));
  EXPECT_EQ(ErrorsContaining(""), 0);

  LuaManager::Relaunch("core");
  EXPECT_EQ(Eval<int>("unloads"), 1);
  EXPECT_EQ(Eval<int>("launches"), 2);
  LuaManager::UnloadAll();
  EXPECT_EQ(Eval<int>("unloads"), 2);
  // next gives nil only for a table without entries, so every plugin has been removed from the
  // registry.
  EXPECT_TRUE(Eval<bool>("next(plugins) == nil"));
}

TEST_F(LuaManagerTest, BeforeTheEnvironmentRunsTheEntryScriptAlwaysRuns) {
  // The replacement script creates the plugins table itself, because the environment that normally
  // provides it has not run yet. '(launches or 0)' covers the first run, when the counter is still
  // nil.
  PackPlugins({{"core/Assets/LuaPlugins/core/main.lua.txt", "launches = (launches or 0) + 1 plugins = {core = {}}"}});
  SetUpState();
  EXPECT_FALSE(LuaManager::IsPluginEnvInited());
  LuaManager::LaunchPlugin("core");
  LuaManager::LaunchPlugin("core");
  EXPECT_EQ(Eval<int>("launches"), 2);
  LuaManager::LoadPluginEnv();
  EXPECT_TRUE(LuaManager::IsPluginEnvInited());
  // With the environment in place the entry of core in plugins counts as loaded, so this third
  // call leaves the counter at 2.
  LuaManager::LaunchPlugin("core");
  EXPECT_EQ(Eval<int>("launches"), 2);
}

TEST_F(LuaManagerTest, GetPluginListLeavesOutTheReferenceMapBundle) {
  // An empty text removes the whole stray folder, leaving only plugins that can be launched for
  // LaunchAllPlugin below.
  PackPlugins({{"stray", ""}});
  SetUpState();
  EXPECT_THAT(LuaManager::Instance()->GetPluginList(false), ElementsAre("core", "ui"));
  // The environment has to be loaded first, since the loaded checks at the end depend on its
  // registry.
  LuaManager::LoadPluginEnv();
  LuaManager::Instance()->LaunchAllPlugin();
  EXPECT_TRUE(LuaManager::Instance()->IsPluginLoaded("core"));
  EXPECT_TRUE(LuaManager::Instance()->IsPluginLoaded("ui"));
}

// Scripts are content: whatever fails is logged with the script's name and a traceback, and
// the host, the other plugins and the Lua stack are left as they were.
TEST_F(LuaManagerTest, FailingScriptsAreLoggedWithTheirNameAndTraceback) {
  const std::string root = "core/Assets/LuaPlugins/core/";
  struct Row {
    const char* what;
    std::string file;
    std::string text;
    std::string action;  // Lua run after the launch ("" for none)
    std::vector<std::string> logged;
  };
  const Row rows[] = {
      {"missing entry script", root + "main.lua.txt", "", "", {"plug://core/main.lua", "no such script"}},
      {"syntax error", root + "main.lua.txt", "plugin.define('core') x = = 1", "",
       {"plug://core/main.lua", "near '='"}},
      {"error in main", root + "main.lua.txt", "plugin.define('core') function main() error('main broke') end", "",
       {"Lua error in main of 'plug://core/main.lua'", "main broke", "stack traceback"}},
      {"error in use", root + "Broken.lua.txt", "error('use broke')", "LuaManager.UseFile('core', 'Broken')",
       {"Lua error in use('Broken') of the plugin 'core'", "plug://core/Broken", "use broke", "stack traceback"}},
      {"error in __unload", root + "main.lua.txt",
       "local p = plugin.define('core') function p.__unload() error('unload broke') end", "LuaManager.Unload('core')",
       {"Lua error in __unload of the plugin 'core'", "plug://core/main.lua", "unload broke", "stack traceback"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Packs again from the original test data, so the broken file of the previous row is gone and
    // only this row's override applies.
    PackPlugins({{row.file, row.text}});
    // The flag is static and outlives a row; clearing it makes each row a first launch instead of
    // a relaunch.
    LuaLauncher::isLaunched = false;
    EnterGameScene({"core", "ui"});
    // Run fails the test if the code raises, so this also checks that the host catches the
    // script's error and does not pass it on to the calling Lua.
    if (!row.action.empty()) Run(row.action);
    // At least one, because the same text may turn up in several error lines.
    for (const auto& text : row.logged) EXPECT_GE(ErrorsContaining(text), 1) << text;
    EXPECT_TRUE(LuaManager::Instance()->IsPluginLoaded("ui"));
    EXPECT_EQ(lua_gettop(L()), 0);
    // Unloading comes before the log is cleared, so that anything it logs is not counted for the
    // next row.
    LuaManager::UnloadAll();
    log().Clear();
  }
}

}  // namespace
