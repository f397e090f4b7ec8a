// The classes Lua sees: full paths with nested classes under their outer class, static members
// on the class table, callbacks write-only, constructible classes callable, and nothing beyond
// the export list (the launcher, LuaScript, the reference map, the manager's loader functions).
#include "bundles/asset_bundle_group.h"
#include "engine/input.h"
#include "lua_host/lua_manager.h"
#include "lua_host/tests/lua_host_fixture.h"

namespace {

using luahost::testing::LuaHostTest;

class ExportsTest : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    PackPlugins();
    SetUpState();
  }
  std::string ErrorOf(const std::string& code) {
    return Eval<std::string>("select(2, pcall(function() " + code + " end)) or ''");
  }
};

TEST_F(ExportsTest, EveryLandedClassIsAtItsFullPath) {
  for (const char* path :
       {"LuaManager", "LuaPluginUtil", "LuaMonoBehaviour", "LuaCoroutine", "MonoBehaviourDelegate",
        "MonoBehaviourAttacher", "TransformAttacher", "NTCPListener", "NetEngine.io.NetEngineWrapper",
        "UnityThreadRunner",
        "NetEngine.BinUtils", "NetEngine.LogUtils", "LogOutput", "GUILogger",
        "NetEngine.utils.AsynHttpRequest", "AssetBundleLoader", "AssetBundleGroup", "AssetBundleGroup.Request",
        "AssetBundleData", "VersionInfoData", "VersionInfoDetailData", "ServerInfoData", "ServerInfoSubData",
        "ServerStateData", "WebURLUtil", "Constants", "WebTextRequest", "ExcuteDelay", "DontDestroyObject",
        "GameSettings", "QuickData", "engine.GameObject", "engine.Transform", "engine.Camera", "engine.Screen",
        "engine.Time", "engine.Input", "engine.KeyCode", "engine.Physics", "engine.BoxCollider", "engine.PlayerPrefs",
        "engine.Resources", "engine.AssetBundle", "engine.BundleCache", "Vector3", "Color"})
    EXPECT_TRUE(Eval<bool>(std::string("type(") + path + ") == 'table'")) << path;
  for (const char* hidden : {"LuaLauncher", "LuaScript", "LuaReferenceCache"})
    EXPECT_TRUE(Eval<bool>(std::string(hidden) + " == nil")) << hidden;
}

TEST_F(ExportsTest, MembersFollowTheExportRules) {
  // Static properties and fields on the class table, readable and writable.
  EXPECT_TRUE(Eval<bool>("LuaManager.isInited"));
  EXPECT_EQ(Eval<int>("LuaManager.actualRunMode"), 1);
  EXPECT_TRUE(Eval<bool>("LuaManager.L ~= nil and LuaManager.Instance ~= nil"));
  EXPECT_TRUE(Eval<bool>("LuaManager.bundleManager.manifestName == 'LuaPlugins'"));
  Run("LuaPluginUtil.debug = true LuaManager.Instance.autoBootPlugin = 'core'");
  EXPECT_EQ(LuaManager::Instance()->autoBootPlugin, "core");
  EXPECT_EQ(Eval<std::string>("LuaManager.Instance.pluginSearchPathInEditor[2]"), "Assets/Network/LuaCode");
  EXPECT_EQ(Eval<int>("engine.KeyCode.Escape"), static_cast<int>(engine::KeyCode::Escape));

  // Callback fields are write-only and take functions.
  Run("MonoBehaviourDelegate.INSTANCE.backClickAction = function() end");
  EXPECT_THAT(ErrorOf("return MonoBehaviourDelegate.INSTANCE.backClickAction"), ::testing::HasSubstr("write-only"));

  // Constructible classes are called; components are added to objects instead.
  EXPECT_EQ(Eval<std::string>("NetEngine.utils.AsynHttpRequest('127.0.0.1', 80).host"), "127.0.0.1");
  EXPECT_EQ(Eval<double>("engine.WaitForSeconds(2).seconds"), 2.0);
  EXPECT_THAT(ErrorOf("return LuaMonoBehaviour()"), ::testing::HasSubstr("cannot be created from Lua"));

  // Non-public members are unreachable; a wrong argument names the member.
  EXPECT_THAT(ErrorOf("return LuaManager.LoadFile"), ::testing::HasSubstr("no static member 'LoadFile'"));
  EXPECT_THAT(ErrorOf("return LuaManager.Instance:LoadFileFromPlugin('core', 'main')"),
              ::testing::HasSubstr("no member 'LoadFileFromPlugin'"));
  EXPECT_THAT(ErrorOf("LuaManager.LaunchPlugin({})"), ::testing::HasSubstr("LaunchPlugin"));

  // Out parameters come back as extra results; a nested request takes its handler from Lua.
  EXPECT_EQ(Eval<std::string>("tostring(select(2, LuaManager.bundleManager:Contains('Assets/refCache.json')))"), "refcache");
  Run(R"(
    req = AssetBundleLoader('nowhere', 1, {'http://127.0.0.1:1/nowhere'}):LoadAsync()
    req.onDone = function(v) doneSeen = tostring(v) end
  )");
  ASSERT_TRUE(WaitFor([&] { return Eval<bool>("req.isDone"); }));
  EXPECT_EQ(Eval<std::string>("doneSeen"), "nil");
  EXPECT_FALSE(Eval<bool>("req.success"));
  EXPECT_EQ(lua_gettop(L()), 0);
}

}  // namespace
