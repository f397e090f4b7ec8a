// Lookups from Lua that find nothing still give nil, and warn once per name asked with the
// nearest names that exist: assets, bundles and component classes.
#include <gmock/gmock.h>

#include "lua_host/tests/lua_host_fixture.h"

namespace {

using luahost::testing::LuaHostTest;

class MissHints : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    PackPlugins();
    SetUpState();
    log().Clear();
  }
  std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (const auto& e : log().entries())
      if (e.level != engine::LogLevel::Log) out.push_back(e.text);
    return out;
  }
};

TEST_F(MissHints, EachMissWarnsOnceWithTheNearestNamesAndStillGivesNil) {
  std::string deep;  // a path longer than the Lua stack's spare slots
  for (int i = 0; i < 60; ++i) deep += "engine.";
  struct Case {
    std::string lua;       // an expression that misses
    std::string expected;  // the one warning it gives
  } cases[] = {
      {"LuaManager.bundleManager:GetBundleLoader('coer')",
       "GetBundleLoader: group 'LuaPlugins' has no bundle 'coer'; did you mean 'core'?"},
      {"LuaManager.bundleManager:GetBundleLoader('nothing-like-it')",
       "GetBundleLoader: group 'LuaPlugins' has no bundle 'nothing-like-it'"},
      {"LuaManager.bundleManager:GetBundleLoader('core'):LoadAsset('Assets/LuaPlugins/core/Heor.lua.txt', 'TextAsset')",
       "LoadAsset: bundle 'core' has no asset 'Assets/LuaPlugins/core/Heor.lua.txt' of type 'TextAsset'; "
       "did you mean 'Assets/LuaPlugins/core/Hero.lua.txt'?"},
      {"LuaManager.bundleManager:GetBundleLoader('core'):LoadAsset('Assets/LuaPlugins/core/Hero.lua.txt', 'Texture2D')",
       "LoadAsset: bundle 'core' has no asset 'Assets/LuaPlugins/core/Hero.lua.txt' of type 'Texture2D'; "
       "it holds 'Assets/LuaPlugins/core/Hero.lua.txt' as 'TextAsset'"},
      {"engine.AssetBundle.LoadFromFile((LuaManager.bundleManager:GetBundleLoader('core').urls[1]:gsub('^file://', '')))"
       ":LoadAsset('Assets/LuaPlugins/core/mian.lua')",
       "LoadAsset: bundle 'core' has no asset 'Assets/LuaPlugins/core/mian.lua'; "
       "did you mean 'Assets/LuaPlugins/core/main.lua.txt'?"},
      {"LuaManager.bundleManager:GetBundleLoader('core'):LoadAsset('zzz', 'TextAsset')",
       "LoadAsset: bundle 'core' has no asset 'zzz' of type 'TextAsset'"},
      {"engine.GameObject('Box'):AddComponent('LuaMonoBehavior')",
       "cannot add component 'LuaMonoBehavior' to 'Box': no component class of that name is registered; "
       "did you mean 'LuaMonoBehaviour'?"},
      {"engine.GameObject('Box'):GetComponent('engine.Transfrom')",
       "GetComponent: no class 'engine.Transfrom' is registered or exported; did you mean 'engine.Transform'?"},
      {"engine.GameObject('Box'):GetComponent(string.rep('engine.', 60) .. 'Transform')",
       "GetComponent: no class '" + deep + "Transform' is registered or exported"},
  };
  for (const auto& c : cases) {
    log().Clear();
    EXPECT_TRUE(Eval<bool>("(" + c.lua + ") == nil")) << c.lua;
    EXPECT_TRUE(Eval<bool>("(" + c.lua + ") == nil")) << c.lua;  // the same miss again
    EXPECT_THAT(Warnings(), ::testing::ElementsAre(c.expected)) << c.lua;
  }
}

TEST_F(MissHints, AClassThatExistsButIsNotOnTheObjectIsNoMiss) {
  Run(R"(
    box = engine.GameObject('Box')
    assert(box:GetComponent('LuaMonoBehaviour') == nil)      -- registered
    assert(box:GetComponent('engine.MonoBehaviour') == nil)  -- an exported base class
    assert(box:GetComponent('engine.Transform') ~= nil)
  )");
  EXPECT_THAT(Warnings(), ::testing::IsEmpty());
}

TEST_F(MissHints, AFrameByFrameMissLogsOnceAndAnAsyncMissWarnsToo) {
  Run(R"(
    loader = LuaManager.bundleManager:GetBundleLoader('core')
    for i = 1, 100 do loader:LoadAsset('Assets/LuaPlugins/core/Hero.lua', 'TextAsset') end
    loader:LoadAssetAsync('Assets/LuaPlugins/core/Hreo.lua.txt', 'TextAsset', function(a) got = tostring(a) end)
  )");
  ASSERT_TRUE(WaitFor([&] { return Eval<bool>("got ~= nil"); }));
  EXPECT_EQ(Eval<std::string>("got"), "nil");
  EXPECT_THAT(Warnings(), ::testing::ElementsAre(
                              "LoadAsset: bundle 'core' has no asset 'Assets/LuaPlugins/core/Hero.lua' of type "
                              "'TextAsset'; did you mean 'Assets/LuaPlugins/core/Hero.lua.txt'?",
                              "LoadAssetAsync: bundle 'core' has no asset 'Assets/LuaPlugins/core/Hreo.lua.txt' of type "
                              "'TextAsset'; did you mean 'Assets/LuaPlugins/core/Hero.lua.txt'?"));
}

}  // namespace
