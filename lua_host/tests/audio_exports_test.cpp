// Audio through the host's whole export list: the built-in clips, the background source as an
// engine component, and the effect objects, reached from a script as the game reaches them.
#include "lua_host/tests/lua_host_fixture.h"

namespace {

using luahost::testing::LuaHostTest;

class AudioExports : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    PackPlugins();
    SetUpState();
  }
};

TEST_F(AudioExports, ScriptsReachTheBuiltInClipsAndTheSourcesAsEngineObjects) {
  for (const char* path : {"AudioManager", "ClipManager", "engine.AudioClip", "engine.AudioSource"})
    EXPECT_TRUE(Eval<bool>(std::string("type(") + path + ") == 'table'")) << path;
  Run("ClipManager.LoadAll(nil, nil) AudioManager.PlayBg('bg_loading')");
  EXPECT_EQ(Eval<std::string>("ClipManager.Get('bg_loading').name"), "bg_loading");
  EXPECT_EQ(Eval<std::string>("AudioManager.bgSource.gameObject.name"), "BgSource");
  EXPECT_TRUE(Eval<bool>("AudioManager.bgSource.clip.name == 'bg_loading' and AudioManager.bgSource.isPlaying"));
  EXPECT_TRUE(Eval<bool>("AudioManager.bgVolumeTweener.to == 1"));
  EXPECT_EQ(Eval<std::string>("AudioManager.Play('click').gameObject.name"), "Audio:click");
  EXPECT_TRUE(Eval<bool>("AudioManager.Play('click') == nil"));  // within 0.05 s of the last
  Run("local s = AudioManager.PlayLoop('click') engine.Object.Destroy(s.gameObject)");
}

}  // namespace
